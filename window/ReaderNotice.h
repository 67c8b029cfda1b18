#pragma once

#include <QList>
#include <QObject>

// What changed for a screen reader, as the main window tells it once per
// change (a phase step, the marks covered or uncovered): the objects whose
// name is new, and those shown or hidden. The accessibility layer turns it
// into the platform's events; the browser's page host follows it too.
struct ReaderNotice
{
    QList<QObject *> renamed;
    QList<QObject *> shown;
    QList<QObject *> hidden;
};

// The property that marks, where they are made, the objects whose changes the
// window tells as the signal runs: the two signals and the two marks.
inline constexpr char AnnouncedProperty[] = "rukattoAnnounced";

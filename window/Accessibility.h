#pragma once

#include <QString>
#include <functional>

class QAccessibleEvent;
class TForm1;

// What a screen reader finds in the main window, in the program's own words:
// the window as a frame; one object per signal whose name says which lamp is
// lit ("くるま の しんごう あお", "ひと の しんごう あお てんめつ"); the marks
// with what they show ("ひと ×"), silent while hidden; the sliders named by
// their captions, with their values as their labels show them. The picture,
// the lamp covers, the bevels and the hiding rectangle stay out of the way.
namespace Accessibility {

// Makes the window's objects known to Qt's accessibility; once per process,
// before the first window is made.
void install();

// Gives a new window the objects that stand for its two signals.
void attach(TForm1 &form);

// True while something listens: a screen reader, or a test's listener.
bool active();

// Events go here instead of to Qt's accessibility, while set; tests listen
// so, without a screen reader. An empty function restores Qt's.
using Listener = std::function<void(QAccessibleEvent *event)>;
void setListener(Listener listener);

// The names a screen reader reads for the two signals, as they stand.
QString carSignalName(const TForm1 &form);
QString walkerSignalName(const TForm1 &form);

// Brackets one event handler of the window: what a reader hears of the
// window is noted before it and compared after it, also when it ends with an
// error, and every change is sent as one event: a name, a description or
// whether a mark is shown. Nested handlers (a slider's change inside the
// defaults button) count as part of the outermost one.
class ChangeScope
{
public:
    explicit ChangeScope(TForm1 &form);
    ~ChangeScope();
    ChangeScope(const ChangeScope &) = delete;
    ChangeScope &operator=(const ChangeScope &) = delete;

    struct Look
    {
        QString carSignal;
        QString walkerSignal;
        QString man;
        QString car;
        bool marksShown = false;
        QString valueN;
        QString valueS;
        QString valueT;
    };

private:
    TForm1 &m_form;
    bool m_outermost;
    Look m_before;
};

} // namespace Accessibility

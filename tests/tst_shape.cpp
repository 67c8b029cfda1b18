// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// A lamp cover shown or hidden: what is repainted, and in how many frames,
// with the step run straight from the event loop (as a kernel timer's tick)
// or from a posted event (as the Windows timer service posts its ticks), and
// there also queued ahead of a repaint asked for before it ran.
#include "PaintCounter.h"
#include "Shape.h"

#include <QTest>

#include <functional>

class TestShape : public QObject
{
    Q_OBJECT

private slots:
    void stepRepaintsWhatChangedInOneFrame_data();
    void stepRepaintsWhatChangedInOneFrame();
};

namespace {

// Two round covers on a window, the first shown and the second hidden.
struct Covers
{
    QWidget window;
    Shape *shown = new Shape(QStringLiteral("Shown"), Shape::Kind::Circle, &window);
    Shape *hidden = new Shape(QStringLiteral("Hidden"), Shape::Kind::Circle, &window);

    Covers()
    {
        window.resize(80, 40);
        shown->setGeometry(5, 5, 25, 25);
        hidden->setGeometry(45, 5, 25, 25);
        hidden->hide();
    }
};

enum class Step { ShowShown, ShowHidden, HideThenShow, ShowThenHide };
enum class Delivery { Direct, Posted, PostedAheadOfARepaint };

// A strip of the window away from the covers, repainted on request.
const QRect Strip(0, 35, 80, 5);

} // namespace

void TestShape::stepRepaintsWhatChangedInOneFrame_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<Delivery>("delivery");
    QTest::addColumn<bool>("shownRepainted");
    QTest::addColumn<bool>("hiddenRepainted");
    const std::pair<Delivery, const char *> deliveries[] = {
        {Delivery::Direct, "direct"},
        {Delivery::Posted, "posted"},
        {Delivery::PostedAheadOfARepaint, "posted ahead of a repaint"},
    };
    for (const auto &[delivery, from] : deliveries) {
        QTest::addRow("%s: showing a shown cover", from) << Step::ShowShown << delivery << false << false;
        QTest::addRow("%s: showing a hidden cover", from) << Step::ShowHidden << delivery << false << true;
        QTest::addRow("%s: one hidden, then another shown", from) << Step::HideThenShow << delivery << true << true;
        QTest::addRow("%s: one shown, then another hidden", from) << Step::ShowThenHide << delivery << true << true;
    }
}

void TestShape::stepRepaintsWhatChangedInOneFrame()
{
    QFETCH(Step, step);
    QFETCH(Delivery, delivery);
    QFETCH(bool, shownRepainted);
    QFETCH(bool, hiddenRepainted);
    Covers c;
    c.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.window));
    PaintCounter counter(&c.window);
    PaintCounter::paintPending();
    counter.reset();

    const std::function<void()> run = [&] {
        switch (step) {
        case Step::ShowShown:
            c.shown->show();
            break;
        case Step::ShowHidden:
            c.hidden->show();
            break;
        case Step::HideThenShow:
            c.shown->hide();
            c.hidden->show();
            break;
        case Step::ShowThenHide:
            c.hidden->show();
            c.shown->hide();
            break;
        }
    };
    if (delivery == Delivery::Direct) {
        run();
    } else {
        QMetaObject::invokeMethod(&c.window, run, Qt::QueuedConnection);
        // Qt queues a repaint behind other events: the step then runs ahead
        // of it, in the same round of posted events.
        if (delivery == Delivery::PostedAheadOfARepaint)
            c.window.update(Strip);
    }
    PaintCounter::paintPending();

    QRegion expected;
    if (delivery == Delivery::PostedAheadOfARepaint)
        expected += Strip;
    if (shownRepainted)
        expected += c.shown->geometry();
    if (hiddenRepainted)
        expected += c.hidden->geometry();
    QCOMPARE(counter.repainted, expected);
    QCOMPARE(counter.frames, expected.isEmpty() ? 0 : 1);
}

QTEST_MAIN(TestShape)
#include "tst_shape.moc"

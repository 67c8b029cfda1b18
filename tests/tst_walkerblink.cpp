// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The blinking walk lamp in the real window, on the virtual clock.
#include "WindowFixture.h"

#include "Button.h"
#include "Shape.h"
#include "TrackBar.h"

class TestWalkerBlink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstBlinkingPhaseWithTheDefaults_data();
    void firstBlinkingPhaseWithTheDefaults();
    void allRedEndsTheBlinkDark();
    void toggleCarriesIntoTheNextBlinkingPhase();
    void manualModeKeepsBlinkingUntilStar();
    void zeroIntervalNeverBlinks();
    void newIntervalActsFromTheNextBlinkingPhase();

private:
    // Advances to the start of the next blinking phase.
    void runToBlinking()
    {
        while (Signal.Phase != 5)
            QVERIFY(f->clock->advanceToNextTick(120000));
    }
    // When the walk lamp changed, as offsets from `from`, within ms.
    QList<qint64> lampChanges(qint64 from, qint64 ms)
    {
        QList<qint64> changes;
        bool lit = f->form->WBOff->isHidden();
        const qint64 end = f->clock->now() + ms;
        while (f->clock->advanceToNextTick(end - f->clock->now())) {
            if (f->form->WBOff->isHidden() != lit) {
                lit = !lit;
                changes << f->clock->now() - from;
            }
        }
        f->clock->advance(end - f->clock->now());
        return changes;
    }

    std::unique_ptr<WindowFixture> f;
};

void TestWalkerBlink::init()
{
    f = std::make_unique<WindowFixture>();
}

void TestWalkerBlink::cleanup()
{
    f.reset();
}

void TestWalkerBlink::firstBlinkingPhaseWithTheDefaults_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("lit");
    QTest::newRow("start") << 0 << true;
    QTest::newRow("first tick changes nothing") << 500 << true;
    QTest::newRow("just before 1.0 s") << 999 << true;
    QTest::newRow("1.0 s") << 1000 << false;
    QTest::newRow("1.499 s") << 1499 << false;
    QTest::newRow("1.5 s") << 1500 << true;
    QTest::newRow("2.0 s") << 2000 << false;
    QTest::newRow("9.5 s") << 9500 << true;
    QTest::newRow("9.999 s") << 9999 << true;
    QTest::newRow("all red at 10 s") << 10000 << false;
    QTest::newRow("long after") << 12500 << false;
}

void TestWalkerBlink::firstBlinkingPhaseWithTheDefaults()
{
    QFETCH(int, offset);
    QFETCH(bool, lit);
    f->start();
    runToBlinking();
    QCOMPARE(f->clock->now(), 33000);
    f->clock->advance(offset);
    QCOMPARE(f->form->WBOff->isHidden(), lit);
    QCOMPARE(f->man(), offset < 10000 ? QStringLiteral("△ olive") : QStringLiteral("× red"));
}

void TestWalkerBlink::allRedEndsTheBlinkDark()
{
    TForm1 &w = f->start();
    runToBlinking();
    const qint64 begun = f->clock->now();
    // Lit 0..1000, then a change at every 500 ms tick, the last at 9500;
    // the all-red phase at 10000 leaves it dark and stops the timer.
    QList<qint64> expected;
    for (qint64 t = 1000; t <= 9500; t += 500)
        expected << t;
    expected << 10000;
    QCOMPARE(lampChanges(begun, 12000), expected);
    QCOMPARE(f->lit(), QStringLiteral("R/R"));
    QVERIFY(!w.Timer2.isEnabled());
}

void TestWalkerBlink::toggleCarriesIntoTheNextBlinkingPhase()
{
    TForm1 &w = f->start();
    // 300 ms ticks: 33 of them fit into the 10 s phase, so it ends with
    // the toggle at 1 (lamp last shown lit).
    Signal.Tenmetsu = 300;
    runToBlinking();
    f->clock->advance(10000);
    QCOMPARE(int(Signal.Phase), 0);
    QCOMPARE(w.Tag, 1);

    runToBlinking();
    const qint64 begun = f->clock->now();
    QCOMPARE(w.Tag, 1);
    QVERIFY(w.WBOff->isHidden()); // lit, as walker blue left it
    const QList<qint64> changes = lampChanges(begun, 1000);
    QCOMPARE(changes.value(0), 300); // dark at the very first tick
    QCOMPARE(changes.value(1), 600);
}

void TestWalkerBlink::manualModeKeepsBlinkingUntilStar()
{
    TForm1 &w = f->start();
    runToBlinking();
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton); // manual
    const qint64 begun = f->clock->now();
    const QList<qint64> changes = lampChanges(begun, 60000);
    QCOMPARE(changes.size(), 119); // lit for the first two ticks, then every tick
    QCOMPARE(changes.last(), 60000);

    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QCOMPARE(f->lit(), QStringLiteral("R/R"));
    QCOMPARE(f->man(), QStringLiteral("× red"));
    QVERIFY(lampChanges(begun, 10000).isEmpty());
}

void TestWalkerBlink::zeroIntervalNeverBlinks()
{
    TForm1 &w = f->start();
    Signal.Tenmetsu = 0;
    runToBlinking();
    QVERIFY(w.Timer2.isEnabled());
    QVERIFY(!w.Timer2.isCounting());
    f->clock->advance(9999);
    QCOMPARE(f->lit(), QStringLiteral("R/B"));
    QCOMPARE(f->man(), QStringLiteral("△ olive"));
    QCOMPARE(w.Tag, 0);
}

void TestWalkerBlink::newIntervalActsFromTheNextBlinkingPhase()
{
    TForm1 &w = f->start();
    runToBlinking();
    f->clock->advance(1200);
    w.TrackBarT->setPosition(200);
    QCOMPARE(Signal.Tenmetsu, 200);
    QCOMPARE(w.Timer2.interval(), 500);
    // Still 500 ms apart: changes at 1.5 s and 2.0 s into the phase.
    const qint64 begun = f->clock->now() - 1200;
    QCOMPARE(lampChanges(begun, 800), (QList<qint64>{1500, 2000}));

    f->clock->advance(8000); // all red
    runToBlinking();
    QCOMPARE(w.Timer2.interval(), 200);
    const qint64 next = f->clock->now();
    const QList<qint64> changes = lampChanges(next, 1000);
    QVERIFY(!changes.isEmpty());
    QVERIFY(changes.first() % 200 == 0 && changes.first() <= 400);
    for (int i = 1; i < changes.size(); ++i)
        QCOMPARE(changes[i] - changes[i - 1], 200);
}

QTEST_MAIN(TestWalkerBlink)
#include "tst_walkerblink.moc"

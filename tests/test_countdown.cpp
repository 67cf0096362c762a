// SPDX-License-Identifier: MIT
#include "values/Countdown.h"

#include <QTest>

namespace {

// Runs the countdown clock by hand, with no window or timer: a test sets the start time, calls
// Restart so that counting begins from it, and lets each Tick stand for one second. The returned
// text, inverse flag and notify flag are then checked. The expected text is worked out here from
// whole seconds with integer arithmetic, apart from the clock's own day fractions: 3723 gives "
// 01:02:03 ", with a blank on both sides. The time-up flag and the blink phase outlive a Restart,
// so several tests restart one clock instead of making a new one.
QString Digits(long long seconds) {
    return QString::asprintf(" %02lld:%02lld:%02lld ", seconds / 3600, seconds / 60 % 60,
                             seconds % 60);
}

} // namespace

class TestCountdown : public QObject {
    Q_OBJECT
private slots:
    void countsEverySecondExactly_data();
    void countsEverySecondExactly();
    void blinksAndNotifiesOncePerTimeUp();
    void restartWhileTimedOutCountsAgainAndNotifiesAgain();
    void blinkPhaseCarriesOverIntoTheNextTimeUp();
    void startTimeAtOrBeforeAnchorIsAlreadyUp_data();
    void startTimeAtOrBeforeAnchorIsAlreadyUp();
    void restartKeepsTimeUpUntilACountingTick();
    void skippedSecondsShowAtTheNextTick_data();
    void skippedSecondsShowAtTheNextTick();
};

void TestCountdown::countsEverySecondExactly_data() {
    QTest::addColumn<long long>("seconds");
    // The range runs from the shortest count to 86399, the last second of a day. Most whole
    // seconds have no exact value as a fraction of a day, so a long run would show an error that
    // adds up.
    for (long long n : {1LL, 6LL, 2139LL, 2140LL, 2500LL, 86399LL})
        QTest::addRow("%lld s", n) << n;
}

// N seconds give N counting ticks showing N, N-1, ..., 1, then the first time-up tick.
void TestCountdown::countsEverySecondExactly() {
    QFETCH(long long, seconds);
    TCountdown clock;
    clock.FSetTime = OnAnchorDay(seconds);
    clock.Restart();
    for (long long left = seconds; left >= 1; --left) {
        const TickResult tick = clock.Tick();
        // QFAIL returns at the first wrong tick and names the second it belongs to, which a plain
        // QCOMPARE inside a loop of up to 86399 rounds would not tell.
        if (tick.Text != Digits(left) || tick.Inverse || tick.Notify)
            QFAIL(qPrintable(
                QStringLiteral("tick for %1 s left showed '%2'").arg(left).arg(tick.Text)));
    }
    const TickResult up = clock.Tick();
    QCOMPARE(up.Text, QStringLiteral(" 00:00:00 "));
    QVERIFY(up.Notify);
    QVERIFY(up.Inverse);
    QCOMPARE(clock.FSetTime, OnAnchorDay(seconds)); // the clock never changes the start time
}

void TestCountdown::blinksAndNotifiesOncePerTimeUp() {
    TCountdown clock;
    clock.FSetTime = OnAnchorDay(1);
    clock.Restart();
    // Uses up the one counting tick, 00:00:01, so that index 0 below is the first time-up tick.
    clock.Tick();
    const bool expectedInverse[] = {true, false, true, false, true};
    for (int i = 0; i < 5; ++i) {
        const TickResult tick = clock.Tick();
        QCOMPARE(tick.Text, QStringLiteral(" 00:00:00 "));
        QCOMPARE(tick.Inverse, expectedInverse[i]);
        QCOMPARE(tick.Notify, i == 0);
    }
}

void TestCountdown::restartWhileTimedOutCountsAgainAndNotifiesAgain() {
    TCountdown clock;
    clock.FSetTime = OnAnchorDay(2);
    clock.Restart();
    for (int i = 0; i < 4; ++i)
        clock.Tick(); // 2, 1, up, up
    clock.Restart();
    QVERIFY(clock.FTimeUp); // kept until the next counting tick
    QCOMPARE(clock.Tick().Text, Digits(2));
    QVERIFY(!clock.FTimeUp);
    // The tick before cleared the time-up flag, so once this last second is shown the next tick is
    // a fresh time-up and notifies again.
    QCOMPARE(clock.Tick().Text, Digits(1));
    QVERIFY(clock.Tick().Notify);
}

// After three time-up ticks the phase is odd, so the next time-up starts with the normal colour.
void TestCountdown::blinkPhaseCarriesOverIntoTheNextTimeUp() {
    TCountdown clock;
    clock.FSetTime = OnAnchorDay(1);
    clock.Restart();
    clock.Tick();
    // These come out inverse, normal, inverse. Neither Restart nor the counting tick after it
    // resets the phase, so the fourth time-up tick is normal.
    for (int i = 0; i < 3; ++i)
        clock.Tick();
    clock.Restart();
    clock.Tick();
    const TickResult up = clock.Tick();
    QVERIFY(up.Notify);
    QVERIFY(!up.Inverse);
}

void TestCountdown::startTimeAtOrBeforeAnchorIsAlreadyUp_data() {
    QTest::addColumn<double>("start");
    QTest::newRow("00:00:00 on the anchor day") << AnchorDay;
    QTest::newRow("day 0 (no settings loaded)") << 0.0;
    // Noon of the day before: its time of day is not zero, yet the whole value lies before the
    // anchor.
    QTest::newRow("a day before the anchor") << AnchorDay - 1 + 0.5;
}

void TestCountdown::startTimeAtOrBeforeAnchorIsAlreadyUp() {
    QFETCH(double, start);
    TCountdown clock;
    clock.FSetTime = start;
    clock.Restart();
    const TickResult first = clock.Tick();
    QCOMPARE(first.Text, QStringLiteral(" 00:00:00 "));
    QVERIFY(first.Notify);
}

// A start time of 00:00:00 notifies only once, however often it restarts.
void TestCountdown::restartKeepsTimeUpUntilACountingTick() {
    TCountdown clock;
    clock.FSetTime = AnchorDay;
    clock.Restart();
    QVERIFY(clock.Tick().Notify);
    clock.Restart();
    QVERIFY(!clock.Tick().Notify);
}

// Seconds slept through, then one tick: what it shows, whether it alerts.
void TestCountdown::skippedSecondsShowAtTheNextTick_data() {
    QTest::addColumn<long long>("left");
    QTest::addColumn<long long>("skipped");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("notify");
    // Skipped seconds come off before the tick shows anything: 600 - 480 = 120, shown as 00:02:00.
    QTest::newRow("mid-count") << 600LL << 480LL << Digits(120) << false;
    QTest::newRow("to the last second") << 10LL << 9LL << Digits(1) << false;
    QTest::newRow("exactly to zero") << 10LL << 10LL << Digits(0) << true;
    QTest::newRow("past zero") << 10LL << 5000LL << Digits(0) << true;
    QTest::newRow("nothing skipped") << 10LL << 0LL << Digits(10) << false;
    // A negative skip adds no time; the count stays at 10.
    QTest::newRow("a clock that went back") << 10LL << -5LL << Digits(10) << false;
}

void TestCountdown::skippedSecondsShowAtTheNextTick() {
    QFETCH(long long, left);
    QFETCH(long long, skipped);
    QFETCH(QString, shown);
    QFETCH(bool, notify);
    TCountdown clock;
    clock.FSetTime = OnAnchorDay(left);
    clock.Restart();
    clock.Skip(skipped);
    const TickResult tick = clock.Tick();
    QCOMPARE(tick.Text, shown);
    QCOMPARE(tick.Notify, notify);
    if (notify) { // once: the zero already alerted, a later skip changes nothing
        clock.Skip(100);
        QVERIFY(!clock.Tick().Notify);
    }
}

// No application object is made, since these tests need no event loop or widgets. The moc output
// is included below because the Q_OBJECT class is defined in this .cpp.
QTEST_APPLESS_MAIN(TestCountdown)
#include "test_countdown.moc"

// SPDX-License-Identifier: MIT
// The one-second tick on a clock the test moves: N seconds give N ticks, however late each tick
// comes, and the error does not grow over an hour.
#include "app/SecondTicker.h"

#include <QSignalSpy>
#include <QTest>

namespace {
constexpr qint64 Second = 1'000'000'000; // ns
}

class TestSecondTicker : public QObject {
    Q_OBJECT
private slots:
    void anHourOfLateTicksCountsAnHour_data();
    void anHourOfLateTicksCountsAnHour();
    void secondsSleptThroughComeAtOnce();
    void onTimeTheTimerRepeats_data();
    void onTimeTheTimerRepeats();
};

void TestSecondTicker::anHourOfLateTicksCountsAnHour_data() {
    QTest::addColumn<qint64>("lateness"); // how late each tick's timer fires, at most (ns)
    QTest::newRow("on time") << qint64(0);
    QTest::newRow("up to 1 ms late") << qint64(1'000'000);
    QTest::newRow("up to 900 ms late, a busy machine") << qint64(900'000'000);
}

void TestSecondTicker::anHourOfLateTicksCountsAnHour() {
    QFETCH(qint64, lateness);
    qint64 now = 5 * Second;
    SecondTicker ticker(nullptr, [&now] { return now; });
    QSignalSpy ticks(&ticker, &SecondTicker::timeout);
    ticker.start();
    const qint64 start = now;
    qint64 counted = 0;
    quint32 random = 12345; // the same pseudo-random latenesses every run
    for (qint64 second = 1; second <= 3600; ++second) {
        random = random * 1103515245u + 12345u;
        now = start + second * Second + (lateness ? qint64(random % quint64(lateness)) : 0);
        ticker.checkNow();
        while (!ticks.isEmpty())
            counted += ticks.takeFirst().at(0).toLongLong();
        // Never ahead, never behind: the count is the whole seconds gone by.
        QCOMPARE(counted, (now - start) / Second);
    }
    QCOMPARE(counted, 3600);
}

void TestSecondTicker::secondsSleptThroughComeAtOnce() {
    qint64 now = 0;
    SecondTicker ticker(nullptr, [&now] { return now; });
    QSignalSpy ticks(&ticker, &SecondTicker::timeout);
    QList<qint64> handled; // what the handler called straight was given
    ticker.onTick([&handled](qint64 seconds) { handled.append(seconds); });
    ticker.start();
    now = 2 * Second;
    ticker.checkNow();
    now += 3600 * Second + Second / 2; // an hour's suspend
    ticker.checkNow();
    QCOMPARE(ticks.count(), 2);
    QCOMPARE(ticks.at(0).at(0).toLongLong(), 2);
    QCOMPARE(ticks.at(1).at(0).toLongLong(), 3600);
    QCOMPARE(handled, QList<qint64>({2, 3600}));
}

// A tick on time leaves the one-second timer as it is; one out of phase (after a suspend, a
// machine that held the wake-up) sets it once for the next second's instant, then every second.
void TestSecondTicker::onTimeTheTimerRepeats_data() {
    QTest::addColumn<qint64>("late");  // how late the second tick comes after its second (ns)
    QTest::addColumn<int>("nextWait"); // the wait then set (ms)
    QTest::newRow("on time") << qint64(0) << 1000;
    QTest::newRow("1.8 ms late") << qint64(1'800'000) << 1000;
    QTest::newRow("after a suspend, half a second off") << qint64(Second / 2) << 500;
    QTest::newRow("held up 40.3 ms") << qint64(40'300'000) << 960;
}

void TestSecondTicker::onTimeTheTimerRepeats() {
    QFETCH(qint64, late);
    QFETCH(int, nextWait);
    qint64 now = 0;
    SecondTicker ticker(nullptr, [&now] { return now; });
    QSignalSpy ticks(&ticker, &SecondTicker::timeout);
    ticker.start();
    QCOMPARE(ticker.waitMs(), 1000);
    now = Second + 1'000'000;
    ticker.checkNow();
    QCOMPARE(ticker.waitMs(), 1000);
    now = 2 * Second + late;
    ticker.checkNow();
    QCOMPARE(ticker.waitMs(), nextWait);
    // Back on the second: the next tick, on time, sets it to every second again.
    now = 3 * Second + 1'000'000;
    ticker.checkNow();
    QCOMPARE(ticker.waitMs(), 1000);
    QCOMPARE(ticks.count(), 3);
}

QTEST_GUILESS_MAIN(TestSecondTicker)
#include "test_secondticker.moc"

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
    ticker.start();
    now = 2 * Second;
    ticker.checkNow();
    now += 3600 * Second + Second / 2; // an hour's suspend
    ticker.checkNow();
    QCOMPARE(ticks.count(), 2);
    QCOMPARE(ticks.at(0).at(0).toLongLong(), 2);
    QCOMPARE(ticks.at(1).at(0).toLongLong(), 3600);
}

QTEST_GUILESS_MAIN(TestSecondTicker)
#include "test_secondticker.moc"

// SPDX-License-Identifier: MIT
#include "app/KeepReachable.h"

#include <QTest>
#include <QWidget>

class TestKeepReachable : public QObject {
    Q_OBJECT
private slots:
    void hiddenCountingWindowHasNoTimerOfItsOwn();
    void hiddenWindowComesBackWhenTheTrayGoes();
};

// While the countdown's tick looks at the tray every second, no timer of its own wakes the
// program besides; paused, the timer looks instead; shown, neither.
void TestKeepReachable::hiddenCountingWindowHasNoTimerOfItsOwn() {
    QWidget window;
    bool tray = true;
    auto *keeper = new KeepReachable(
        &window, [&tray] { return tray; }, [&window] { window.show(); }, 50);
    window.show();
    keeper->setTickLooks(true);
    window.hide();
    QVERIFY(!keeper->ownTimerRuns());
    keeper->setTickLooks(false); // paused while hidden
    QVERIFY(keeper->ownTimerRuns());
    keeper->setTickLooks(true); // resumed
    QVERIFY(!keeper->ownTimerRuns());
    QVERIFY(!keeper->checkNow()); // the tray is there
    keeper->setTickLooks(false);
    tray = false;
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000); // the timer brought it back
    QVERIFY(!keeper->ownTimerRuns());
}

void TestKeepReachable::hiddenWindowComesBackWhenTheTrayGoes() {
    QWidget window;
    bool tray = true;
    auto *keeper = new KeepReachable(
        &window, [&tray] { return tray; }, [&window] { window.show(); }, 50);
    window.show();
    tray = false;
    QVERIFY(!keeper->checkNow()); // shown: nothing to do
    tray = true;
    window.hide();
    QVERIFY(!keeper->checkNow()); // the tray can bring it back
    tray = false;
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);
}

QTEST_MAIN(TestKeepReachable)
#include "test_keepreachable.moc"

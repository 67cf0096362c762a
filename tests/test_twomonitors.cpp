// SPDX-License-Identifier: MIT
// Two monitors of different sizes side by side, their tops level (two-monitors.json): A 1280x800,
// the primary, and B 1024x768 right of it, with a dead area below B that no monitor shows.
#include "app/MainUt.h"
#include "app/WindowPlacement.h"
#include "dialogs/OptionsUt.h"
#include "dialogs/SetTimeUt.h"
#include "program/Program.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QRect MonitorA(0, 0, 1280, 800), MonitorB(1280, 0, 1024, 768);

struct TestProgram {
    QTemporaryDir Folder;
    Program Wiring{Folder.path()};
    TMainFm &MainFm = Wiring.mainFm();
};

} // namespace

class TestTwoMonitors : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void savedPlaceOpensWholeOnTheNearestMonitor_data();
    void savedPlaceOpensWholeOnTheNearestMonitor();
    void dropInTheDeadAreaLandsOnTheMonitorAbove();
    void largerDigitsKeepTheWindowWholeOnItsMonitor();
    void dialogsOpenWholeOnTheTimersMonitorEveryTime_data();
    void dialogsOpenWholeOnTheTimersMonitorEveryTime();
};

void TestTwoMonitors::initTestCase() {
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(screens[0]->geometry(), MonitorA);
    QCOMPARE(screens[1]->geometry(), MonitorB);
}

// Expected: the monitor the window must stand whole on, and where on it when that is fixed
// (-1: the far edge, where the window touches the monitor's right or bottom).
void TestTwoMonitors::savedPlaceOpensWholeOnTheNearestMonitor_data() {
    QTest::addColumn<QPoint>("saved");
    QTest::addColumn<QRect>("monitor");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("whole on B stays") << QPoint(1500, 300) << MonitorB << QPoint(1500, 300);
    QTest::newRow("past B's right") << QPoint(2250, 300) << MonitorB << QPoint(-1, 300);
    QTest::newRow("in the dead area below B") << QPoint(1700, 780) << MonitorB << QPoint(1700, -1);
    QTest::newRow("far below B") << QPoint(2000, 5000) << MonitorB << QPoint(2000, -1);
    QTest::newRow("above A, partly") << QPoint(600, -20) << MonitorA << QPoint(600, 0);
    QTest::newRow("left of A, far") << QPoint(-9000, 100) << MonitorA << QPoint(0, 100);
}

void TestTwoMonitors::savedPlaceOpensWholeOnTheNearestMonitor() {
    QFETCH(QPoint, saved);
    QFETCH(QRect, monitor);
    QFETCH(QPoint, expected);
    TestProgram program;
    TMainFm &window = program.MainFm;
    window.FSavedLeft = saved.x();
    window.FSavedTop = saved.y();
    window.show();
    if (expected.x() == -1)
        expected.setX(monitor.right() + 1 - window.width());
    if (expected.y() == -1)
        expected.setY(monitor.bottom() + 1 - window.height());
    QCOMPARE(window.pos(), expected);
    QVERIFY(monitor.contains(window.frameGeometry()));
    QCOMPARE(window.placement().chosenPosition(), expected);
}

void TestTwoMonitors::dropInTheDeadAreaLandsOnTheMonitorAbove() {
    TestProgram program;
    TMainFm &window = program.MainFm;
    window.show();
    window.move(1300, 790); // its centre below B, nearer B than A's far corner
    window.placement().keepOnScreen();
    QCOMPARE(window.pos(), QPoint(1300, MonitorB.bottom() + 1 - window.height()));
}

// Digits made larger (Options) in a corner of the smaller monitor: the window grows, and stays
// whole on that monitor.
void TestTwoMonitors::largerDigitsKeepTheWindowWholeOnItsMonitor() {
    TestProgram program;
    TMainFm &window = program.MainFm;
    window.show();
    window.move(MonitorB.bottomRight() + QPoint(1, 1) - QPoint(window.width(), window.height()));
    window.FDisplayFont.SetSize(window.FDisplayFont.Size() * 3);
    window.ApplyDisplaySettings();
    QVERIFY(MonitorB.contains(window.frameGeometry()));
    QCOMPARE(window.placement().chosenPosition(), window.pos());
}

void TestTwoMonitors::dialogsOpenWholeOnTheTimersMonitorEveryTime_data() {
    QTest::addColumn<bool>("options");
    QTest::newRow("Set time") << false;
    QTest::newRow("Options") << true;
}

// Opened from a corner of each monitor in turn, the timer moved between opens: whole on the
// timer's monitor each time, never left behind on the monitor the timer left.
void TestTwoMonitors::dialogsOpenWholeOnTheTimersMonitorEveryTime() {
    QFETCH(bool, options);
    TestProgram program;
    TMainFm &window = program.MainFm;
    window.show();
    const QSize size = window.size();
    const QList<std::pair<QPoint, QRect>> corners{
        {MonitorA.topLeft(), MonitorA},
        {MonitorB.bottomRight() + QPoint(1, 1) - QPoint(size.width(), size.height()), MonitorB},
        {QPoint(MonitorA.right() + 1 - size.width(), MonitorA.bottom() + 1 - size.height()),
         MonitorA},
        {MonitorB.topLeft(), MonitorB},
    };
    for (const auto &[corner, monitor] : corners) {
        window.move(corner);
        options ? window.Options1Click() : window.N1Click();
        QDialog *dialog = options ? static_cast<QDialog *>(&program.Wiring.optionsFm())
                                  : &program.Wiring.setTimeFm();
        QVERIFY(dialog->isVisible());
        QVERIFY2(monitor.contains(dialog->frameGeometry()),
                 qPrintable(QStringLiteral("timer at %1,%2: dialog at %3,%4")
                                .arg(corner.x())
                                .arg(corner.y())
                                .arg(dialog->x())
                                .arg(dialog->y())));
        dialog->hide();
    }
}

QTEST_MAIN(TestTwoMonitors)
#include "test_twomonitors.moc"

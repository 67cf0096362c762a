// SPDX-License-Identifier: MIT
#include "app/TrayBalloon.h"
#include "app/TrayIcon.h"

#include <QTest>

// Where the program's balloon and the tray menu stand by the tray icon.
class TestTrayPositions : public QObject {
    Q_OBJECT
private slots:
    void balloonStandsByTheIcon_data();
    void balloonStandsByTheIcon();
    void trayMenuOpensAtTheIcon_data();
    void trayMenuOpensAtTheIcon();
};

void TestTrayPositions::balloonStandsByTheIcon_data() {
    QTest::addColumn<QRect>("icon");
    QTest::addColumn<QPoint>("expected");
    // The screen is 1280 x 1024; the balloon 200 x 60, its right edge 8 px right of the icon's
    // centre and 8 px clear of the icon.
    QTest::newRow("panel at the bottom: above") << QRect(1200, 1000, 22, 22) << QPoint(1018, 932);
    QTest::newRow("panel at the top: below") << QRect(1200, 2, 22, 22) << QPoint(1018, 32);
    QTest::newRow("icon at the left: kept on screen") << QRect(2, 1000, 22, 22) << QPoint(0, 932);
    QTest::newRow("icon at the right edge") << QRect(1270, 1000, 10, 10) << QPoint(1080, 932);
    QTest::newRow("no place reported: lower right corner") << QRect() << QPoint(1072, 956);
}

void TestTrayPositions::balloonStandsByTheIcon() {
    QFETCH(QRect, icon);
    QFETCH(QPoint, expected);
    QCOMPARE(BalloonPosition(icon, QSize(200, 60), QRect(0, 0, 1280, 1024)), expected);
}

void TestTrayPositions::trayMenuOpensAtTheIcon_data() {
    QTest::addColumn<QRect>("icon");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("panel at the top") << QRect(1200, 2, 22, 22) << QPoint(1200, 24);
    QTest::newRow("panel at the bottom") << QRect(1200, 1000, 22, 22) << QPoint(1200, 1000);
    QTest::newRow("no place reported") << QRect() << QPoint(640, 500);
}

void TestTrayPositions::trayMenuOpensAtTheIcon() {
    QFETCH(QRect, icon);
    QFETCH(QPoint, expected);
    QCOMPARE(TrayMenuPosition(icon, QPoint(640, 500), QRect(0, 0, 1280, 1024)), expected);
}

QTEST_APPLESS_MAIN(TestTrayPositions)
#include "test_traypositions.moc"

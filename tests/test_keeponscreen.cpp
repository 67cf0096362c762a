// SPDX-License-Identifier: MIT
#include "values/KeepOnScreen.h"

#include <QTest>

class TestKeepOnScreen : public QObject {
    Q_OBJECT
private slots:
    void pushesTheWindowBackOntoTheScreen_data();
    void pushesTheWindowBackOntoTheScreen();
};

void TestKeepOnScreen::pushesTheWindowBackOntoTheScreen_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("expected");

    const QRect screen(0, 0, 800, 600);
    QTest::newRow("inside stays") << QRect(100, 50, 200, 80) << screen << QPoint(100, 50);
    QTest::newRow("touching every edge stays") << QRect(0, 0, 800, 600) << screen << QPoint(0, 0);
    QTest::newRow("at the bottom-right corner stays")
        << QRect(600, 520, 200, 80) << screen << QPoint(600, 520);
    QTest::newRow("partly off the left") << QRect(-30, 50, 200, 80) << screen << QPoint(0, 50);
    QTest::newRow("off the top") << QRect(100, -500, 200, 80) << screen << QPoint(100, 0);
    QTest::newRow("past the right") << QRect(700, 50, 200, 80) << screen << QPoint(600, 50);
    QTest::newRow("past the bottom") << QRect(100, 590, 200, 80) << screen << QPoint(100, 520);
    QTest::newRow("off the top-left corner") << QRect(-50, -20, 200, 80) << screen << QPoint(0, 0);
    QTest::newRow("past the bottom-right corner")
        << QRect(790, 590, 200, 80) << screen << QPoint(600, 520);
    QTest::newRow("wider than the screen, off the left")
        << QRect(-10, 50, 900, 80) << screen << QPoint(-100, 50);
    QTest::newRow("wider than the screen, inside on the left")
        << QRect(0, 50, 900, 80) << screen << QPoint(-100, 50);
    QTest::newRow("taller than the screen, off the top")
        << QRect(100, -10, 200, 700) << screen << QPoint(100, -100);
    // A second monitor to the right of the first: its own edges count, not the first one's.
    const QRect second(1920, 0, 1280, 1024);
    QTest::newRow("second screen: inside stays")
        << QRect(2500, 300, 200, 80) << second << QPoint(2500, 300);
    QTest::newRow("second screen: past its right")
        << QRect(3150, 300, 200, 80) << second << QPoint(3000, 300);
    QTest::newRow("second screen: past its left edge")
        << QRect(1900, 300, 200, 80) << second << QPoint(1920, 300);
}

void TestKeepOnScreen::pushesTheWindowBackOntoTheScreen() {
    QFETCH(QRect, window);
    QFETCH(QRect, screen);
    QFETCH(QPoint, expected);
    QCOMPARE(KeepOnScreen(window, screen), expected);
}

QTEST_APPLESS_MAIN(TestKeepOnScreen)
#include "test_keeponscreen.moc"

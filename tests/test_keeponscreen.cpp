// SPDX-License-Identifier: MIT
#include "app/KeepOnScreen.h"

#include <QTest>

class TestKeepOnScreen : public QObject {
    Q_OBJECT
private slots:
    void pushesTheWindowBackOntoTheScreen_data();
    void pushesTheWindowBackOntoTheScreen();
};

void TestKeepOnScreen::pushesTheWindowBackOntoTheScreen_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("expected");

    const QSize screen(800, 600);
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
}

void TestKeepOnScreen::pushesTheWindowBackOntoTheScreen() {
    QFETCH(QRect, window);
    QFETCH(QSize, screen);
    QFETCH(QPoint, expected);
    QCOMPARE(KeepOnScreen(window, screen), expected);
}

QTEST_APPLESS_MAIN(TestKeepOnScreen)
#include "test_keeponscreen.moc"

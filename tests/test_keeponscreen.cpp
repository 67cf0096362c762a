// SPDX-License-Identifier: MIT
#include "values/KeepOnScreen.h"

#include <QTest>

// Works out, from plain rectangles and with no real screen, where a window's top-left corner must
// end up once KeepInside has fitted it to one rectangle or KeepOnMonitors to a list of monitors.
// Each slot whose name ends in _data fills a table, and Qt Test runs the slot of the same name
// once per row, where QFETCH picks the cells by column name and type. A Monitor is built from two
// rectangles, the whole monitor and its part free of panels: the first decides whether a window
// may stay, the second where a moved window lands if it fits there.
class TestKeepOnScreen : public QObject {
    Q_OBJECT
private slots:
    void pushesTheWindowBackOntoTheScreen_data();
    void pushesTheWindowBackOntoTheScreen();
    void endsWholeOnTheNearestMonitor_data();
    void endsWholeOnTheNearestMonitor();
    void aPanelIsCoveredOnlyByAWindowAlreadyThere_data();
    void aPanelIsCoveredOnlyByAWindowAlreadyThere();
    void aWindowTallerThanTheFreeAreaStillEndsWhole();
};

void TestKeepOnScreen::pushesTheWindowBackOntoTheScreen_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("expected");

    // The far edges are left plus width and top plus height, so a 200x80 window fits with its
    // corner at most at 800 - 200 = 600 and 600 - 80 = 520. QRect's own right() and bottom() give
    // one less.
    const QRect screen(0, 0, 800, 600);
    QTest::newRow("inside stays") << QRect(100, 50, 200, 80) << screen << QPoint(100, 50);
    QTest::newRow("touching every edge stays") << QRect(0, 0, 800, 600) << screen << QPoint(0, 0);
    QTest::newRow("at the bottom-right corner stays") << QRect(600, 520, 200, 80) << screen << QPoint(600, 520);
    QTest::newRow("partly off the left") << QRect(-30, 50, 200, 80) << screen << QPoint(0, 50);
    QTest::newRow("off the top") << QRect(100, -500, 200, 80) << screen << QPoint(100, 0);
    QTest::newRow("past the right") << QRect(700, 50, 200, 80) << screen << QPoint(600, 50);
    QTest::newRow("past the bottom") << QRect(100, 590, 200, 80) << screen << QPoint(100, 520);
    QTest::newRow("off the top-left corner") << QRect(-50, -20, 200, 80) << screen << QPoint(0, 0);
    QTest::newRow("past the bottom-right corner") << QRect(790, 590, 200, 80) << screen << QPoint(600, 520);
    // A window too wide to be whole has its right edge lined up and hangs out on the left: 800 -
    // 900 = -100, even when it starts at x = 0 as in the next row. Height works the same way: 600
    // - 700 = -100.
    QTest::newRow("wider than the screen, off the left") << QRect(-10, 50, 900, 80) << screen << QPoint(-100, 50);
    QTest::newRow("wider than the screen, inside on the left") << QRect(0, 50, 900, 80) << screen << QPoint(-100, 50);
    QTest::newRow("taller than the screen, off the top") << QRect(100, -10, 200, 700) << screen << QPoint(100, -100);
    // A second monitor to the right of the first: its own edges count, not the first one's.
    const QRect second(1920, 0, 1280, 1024);
    QTest::newRow("second screen: inside stays") << QRect(2500, 300, 200, 80) << second << QPoint(2500, 300);
    QTest::newRow("second screen: past its right") << QRect(3150, 300, 200, 80) << second << QPoint(3000, 300);
    QTest::newRow("second screen: past its left edge") << QRect(1900, 300, 200, 80) << second << QPoint(1920, 300);
    // clang-format on
}

void TestKeepOnScreen::pushesTheWindowBackOntoTheScreen() {
    QFETCH(QRect, window);
    QFETCH(QRect, screen);
    QFETCH(QPoint, expected);
    QCOMPARE(KeepInside(window, screen, Oversize::RightAndBottomInside), expected);
}

// Two monitors of different sizes side by side, their tops level: A 1280x800 (primary) and B
// 1024x768 right of it, with a dead area below B that no monitor shows.
void TestKeepOnScreen::endsWholeOnTheNearestMonitor_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QList<QRect>>("monitors");
    QTest::addColumn<QPoint>("expected");

    const QRect a(0, 0, 1280, 800), b(1280, 0, 1024, 768);
    const QList<QRect> two{a, b};
    // The window is 116x40.
    QTest::newRow("whole on A stays") << QPoint(100, 100) << two << QPoint(100, 100);
    QTest::newRow("whole on B stays") << QPoint(2000, 700) << two << QPoint(2000, 700);
    QTest::newRow("partly past A's right, on one monitor") << QPoint(1250, 300) << QList<QRect>{a} << QPoint(1164, 300);
    // At x = 1200 the window has 80 px on A and 36 on B, so it goes back to 1280 - 116 = 1164. At
    // 1250, in the next row, it has 30 and 86, so it goes on to B's left edge.
    QTest::newRow("across the seam, mostly on A") << QPoint(1200, 300) << two << QPoint(1164, 300);
    QTest::newRow("across the seam, mostly on B") << QPoint(1250, 300) << two << QPoint(1280, 300);
    QTest::newRow("partly above the top") << QPoint(600, -20) << two << QPoint(600, 0);
    QTest::newRow("in the dead area below B goes up onto B") << QPoint(1700, 780) << two << QPoint(1700, 728);
    // The gap to A is only 10 px and the one to B is 22, yet B is expected: getting whole onto B
    // takes a move of 62 px up, onto A one of 126 left and 30 up.
    QTest::newRow("in the dead area, near A's corner") << QPoint(1290, 790) << two << QPoint(1290, 728);
    QTest::newRow("far below everything, under A") << QPoint(300, 5000) << two << QPoint(300, 760);
    QTest::newRow("on a removed monitor: onto the nearest left") << QPoint(2000, 300) << QList<QRect>{a} << QPoint(1164, 300);
    QTest::newRow("monitor left of the primary") << QPoint(-700, 300) << QList<QRect>{a, QRect(-1024, 0, 1024, 768)} << QPoint(-700, 300);
    // Adding the window's size to INT_MAX does not fit an int, so this row holds only if edges and
    // distances are worked out without overflow. The corner lands at B's right end: 1280 + 1024 -
    // 116 = 2188.
    QTest::newRow("near the integer limits") << QPoint(INT_MAX, INT_MIN) << two << QPoint(2188, 0);
    QTest::newRow("the other integer limits") << QPoint(INT_MIN, INT_MAX) << two << QPoint(0, 760);
    QTest::newRow("no monitor: stays") << QPoint(-50, 20) << QList<QRect>{} << QPoint(-50, 20);
    // clang-format on
}

// A 30 px panel along A's bottom: a window whole on A stays, over the panel too; one pushed back
// onto A lands above the panel.
void TestKeepOnScreen::aPanelIsCoveredOnlyByAWindowAlreadyThere_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("above the panel stays") << QPoint(100, 700) << QPoint(100, 700);
    QTest::newRow("over the panel stays") << QPoint(100, 760) << QPoint(100, 760);
    // The bottom would be at 790 + 40 = 830, past the monitor's 800, so the window moves and the
    // free area counts: 770 - 40 = 730. One row up, 760 + 40 = 800 still fits the monitor.
    QTest::newRow("past the bottom, pushed above the panel") << QPoint(100, 790) << QPoint(100, 730);
    QTest::newRow("past the left, over the panel: above it") << QPoint(-10, 770) << QPoint(0, 730);
    // clang-format on
}

void TestKeepOnScreen::aWindowTallerThanTheFreeAreaStillEndsWhole() {
    const Monitor panelled{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 770)};
    // 780 px fit the monitor's 800 but not the free 770, so the window is fitted to the whole
    // monitor and covers part of the panel: 800 - 780 = 20. Lining it up with the free area's
    // bottom would give -10 and cut off its top.
    QCOMPARE(KeepOnMonitors(QPoint(100, 50), QSize(400, 780), {panelled}), QPoint(100, 20));
}

void TestKeepOnScreen::aPanelIsCoveredOnlyByAWindowAlreadyThere() {
    QFETCH(QPoint, topLeft);
    QFETCH(QPoint, expected);
    const QRect a(0, 0, 1280, 800);
    QCOMPARE(KeepOnMonitors(topLeft, QSize(116, 40), {Monitor{a, QRect(0, 0, 1280, 770)}}),
             expected);
}

void TestKeepOnScreen::endsWholeOnTheNearestMonitor() {
    QFETCH(QPoint, topLeft);
    QFETCH(QList<QRect>, monitors);
    QFETCH(QPoint, expected);
    QList<Monitor> free; // no panels
    for (const QRect &monitor : monitors)
        free.append(Monitor{monitor, monitor});
    QCOMPARE(KeepOnMonitors(topLeft, QSize(116, 40), free), expected);
}

QTEST_APPLESS_MAIN(TestKeepOnScreen)
#include "test_keeponscreen.moc"

// SPDX-License-Identifier: MIT
#include "values/Font.h"

#include <QTest>

// Runs MulDiv, which gives a * b / c on ints, through a table showing that it rounds to the
// nearest integer, halves away from zero, and returns -1 for a zero divisor or a result beyond
// int.
class TestFont : public QObject {
    Q_OBJECT
private slots:
    void mulDivRoundsHalvesAwayFromZero_data();
    void mulDivRoundsHalvesAwayFromZero();
};

void TestFont::mulDivRoundsHalvesAwayFromZero_data() {
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("expected");
    // 1536 / 72 is 21.33, so 21.
    QTest::newRow("16 pt at 96 ppi") << 16 << 96 << 72 << 21;
    QTest::newRow("10.5 up") << 21 << 1 << 2 << 11;
    QTest::newRow("-10.5 down") << -21 << 1 << 2 << -11;
    QTest::newRow("negative divisor") << 21 << 1 << -2 << -11;
    // The product, 192,000,000,000, doesn't fit an int and needs a wider type before the division.
    QTest::newRow("no overflow inside") << 2'000'000'000 << 96 << 96 << 2'000'000'000;
    // About 2,666,666,667, above INT_MAX.
    QTest::newRow("result too large") << 2'000'000'000 << 96 << 72 << -1;
    QTest::newRow("division by zero") << 5 << 5 << 0 << -1;
}

void TestFont::mulDivRoundsHalvesAwayFromZero() {
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(int, expected);
    QCOMPARE(MulDiv(a, b, c), expected);
}

QTEST_APPLESS_MAIN(TestFont)
#include "test_font.moc"

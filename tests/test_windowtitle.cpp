// SPDX-License-Identifier: MIT
#include "values/WindowTitle.h"

#include <QTest>

// Checks the title made from a menu caption by WindowTitle, a pure text function, so no
// application object is needed. Single ampersands go and doubled ones become one. A bracketed
// shortcut goes whole, with the blanks around it, only when it ends the caption and holds one
// marked character.
class TestWindowTitle : public QObject {
    Q_OBJECT
private slots:
    void dropsShortcutMarkers_data();
    void dropsShortcutMarkers();
};

void TestWindowTitle::dropsShortcutMarkers_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::newRow("marker") << QStringLiteral("&Countdown timer") << QStringLiteral("Countdown timer");
    QTest::newRow("none") << QStringLiteral("计时器") << QStringLiteral("计时器");
    QTest::newRow("doubled is one") << QStringLiteral("Tom && &Jerry") << QStringLiteral("Tom & Jerry");
    // Read from the left: the first two make one ampersand, the third marks b and goes.
    QTest::newRow("three in a row") << QStringLiteral("a&&&b") << QStringLiteral("a&b");
    QTest::newRow("at the end") << QStringLiteral("Timer&") << QStringLiteral("Timer");
    QTest::newRow("bracketed after Chinese words") << QStringLiteral("设定时间(&S)") << QStringLiteral("设定时间");
    QTest::newRow("brackets that are words stay") << QStringLiteral("Timer (&beta)") << QStringLiteral("Timer (beta)");
    QTest::newRow("bracketed with blanks around") << QStringLiteral("Set time \t(&S) \r\n") << QStringLiteral("Set time");
    QTest::newRow("bracketed alone") << QStringLiteral(" (&S)") << QString();
    // U+1F600 takes two UTF-16 units but counts as one letter, so the bracket still goes.
    QTest::newRow("bracketed, a letter outside the BMP") << QStringLiteral("时间(&\U0001F600)") << QStringLiteral("时间");
    QTest::newRow("bracketed, not at the end") << QStringLiteral("设定(&S)时间") << QStringLiteral("设定(S)时间");
    // The pair is a literal ampersand, not a marker, so the brackets stay.
    QTest::newRow("bracketed marker doubled") << QStringLiteral("A(&&)") << QStringLiteral("A(&)");
    QTest::newRow("bracketed blank") << QStringLiteral("A(& )") << QStringLiteral("A( )");
    QTest::newRow("bracketed, two letters") << QStringLiteral("A(&ST)") << QStringLiteral("A(ST)");
    // U+3000 is not trimmed, so the bracket no longer ends the caption and loses only its
    // ampersand.
    QTest::newRow("a full-width blank is no blank") << QStringLiteral("时间(&S)\u3000") << QStringLiteral("时间(S)\u3000");
    QTest::newRow("no opening bracket") << QStringLiteral("A&S)") << QStringLiteral("AS)");
    QTest::newRow("empty") << QString() << QString();
    // clang-format on
}

void TestWindowTitle::dropsShortcutMarkers() {
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QCOMPARE(WindowTitle(caption), title);
}

QTEST_APPLESS_MAIN(TestWindowTitle)
#include "test_windowtitle.moc"

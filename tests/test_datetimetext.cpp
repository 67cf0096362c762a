// SPDX-License-Identifier: MIT
#include "values/DateTimeText.h"

#include <QTest>

// Checks the conversions between text, calendar dates and day numbers, where the whole part counts
// days from 1899-12-30 and the fraction is the time of day. Each test reads its rows from the
// matching _data function, and -1 in a row stands for input that must be refused. The two readers
// of times differ on purpose: the fixed form reads from the left, so "7" is seven hours, while
// typed text takes a lone number as minutes and otherwise reads from the right.
class TestDateTimeText : public QObject {
    Q_OBJECT
private slots:
    void encodesCalendarDates_data();
    void encodesCalendarDates();
    void formatsDigitsAndStartTime_data();
    void formatsDigitsAndStartTime();
    void parsesTheFixedForm_data();
    void parsesTheFixedForm();
    void readsATimeTypedFromScratch_data();
    void readsATimeTypedFromScratch();
};

void TestDateTimeText::encodesCalendarDates_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<double>("expected"); // -1: no such date
    QTest::newRow("epoch") << 1899 << 12 << 30 << 0.0;
    QTest::newRow("anchor day") << 2010 << 5 << 21 << 40319.0;
    QTest::newRow("leap day 2000") << 2000 << 2 << 29 << 36585.0;
    // 1900 divides by 100 but not by 400, so it is no leap year, unlike 2000 in the row above.
    QTest::newRow("no leap day 1900") << 1900 << 2 << 29 << -1.0;
    QTest::newRow("month 13") << 2010 << 13 << 1 << -1.0;
    QTest::newRow("day 0") << 2010 << 5 << 0 << -1.0;
}

void TestDateTimeText::encodesCalendarDates() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(double, expected);
    // An empty result means there is no such date. The -1 used for it below would itself be the
    // number of 1899-12-29, so no row can expect that day.
    const auto date = EncodeDate(year, month, day);
    if (expected < 0)
        QVERIFY(!date);
    else
        QCOMPARE(date.value_or(-1), expected);
}

void TestDateTimeText::formatsDigitsAndStartTime_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("hms");
    const double second = 1 / 86400.0;
    QTest::newRow("anchor midnight") << AnchorDay << " 00:00:00 " << "00:00:00";
    QTest::newRow("day 0") << 0.0 << " 00:00:00 " << "00:00:00";
    // 3723 s = 1 * 3600 + 2 * 60 + 3.
    QTest::newRow("01:02:03") << AnchorDay + 3723 * second << " 01:02:03 " << "01:02:03";
    QTest::newRow("23:59:59") << AnchorDay + 86399 * second << " 23:59:59 " << "23:59:59";
    // Rounded to the millisecond first, then whole seconds are taken.
    QTest::newRow("0.9996 s rounds up") << AnchorDay + 0.9996 * second << " 00:00:01 " << "00:00:01";
    // 1499.6 ms becomes 1500 ms, and dropping the part below a second leaves 1. Rounding straight
    // to seconds after that step would give 2.
    QTest::newRow("1.4996 s stays 1") << AnchorDay + 1.4996 * second << " 00:00:01 " << "00:00:01";
    // Day 12 plus a quarter of a day, and a quarter of 24 hours is 06:00:00.
    QTest::newRow("date ignored") << 12.25 << " 06:00:00 " << "06:00:00";
    // clang-format on
}

void TestDateTimeText::formatsDigitsAndStartTime() {
    QFETCH(double, value);
    QFETCH(QString, digits);
    QFETCH(QString, hms);
    QCOMPARE(FormatDigits(value), digits);
    QCOMPARE(FormatHms(value), hms);
}

void TestDateTimeText::parsesTheFixedForm_data() {
    QTest::addColumn<QString>("time"); // put behind "2010-05-21 "
    QTest::addColumn<int>("seconds");  // -1: refused
    QTest::newRow("full") << "01:02:03" << 3723;
    QTest::newRow("one-digit hours") << "1:02:03" << 3723;
    // Two fields are hours and minutes here: 5 * 3600 + 30 * 60 = 19800. The typed form reads two
    // fields as minutes and seconds.
    QTest::newRow("no seconds") << "5:30" << 19800;
    QTest::newRow("hours only") << "7" << 25200;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blanks before numbers and colons") << " 1 : 2 :3" << 3723;
    QTest::newRow("last second of the day") << "23:59:59" << 86399;
    QTest::newRow("hour 24") << "24:00:00" << -1;
    QTest::newRow("hour 25") << "25:00:00" << -1;
    QTest::newRow("minute 60") << "12:60" << -1;
    QTest::newRow("second 60") << "0:0:60" << -1;
    QTest::newRow("trailing colon") << "12:" << -1;
    QTest::newRow("fraction refused") << "00:00:06.5" << -1;
    QTest::newRow("letters") << "abc" << -1;
    QTest::newRow("trailing text") << "1:02:03 PM" << -1;
    QTest::newRow("negative") << "-1:00" << -1;
    QTest::newRow("huge number") << "99999999999999999999" << -1;
}

void TestDateTimeText::parsesTheFixedForm() {
    QFETCH(QString, time);
    QFETCH(int, seconds);
    const auto parsed = ParseAnchoredTime(time);
    if (seconds < 0) {
        QVERIFY(!parsed);
        return;
    }
    QVERIFY(parsed);
    // QCOMPARE allows doubles a relative difference of about 1 in 10^12. Near day 40319 that is a
    // few milliseconds, so a result one second off still fails.
    QCOMPARE(*parsed, AnchorDay + seconds / 86400.0);
}

void TestDateTimeText::readsATimeTypedFromScratch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("seconds"); // -1: the keystroke is refused
    // A number alone is minutes.
    QTest::newRow("minutes") << "25" << 1500;
    QTest::newRow("90 minutes") << "90" << 5400;
    QTest::newRow("two hours") << "120" << 7200;
    QTest::newRow("one digit") << "5" << 300;
    // An empty text is a valid zero, not a refusal, so the field can be cleared before typing goes
    // on.
    QTest::newRow("nothing yet") << "" << 0;
    // Colons, or four digits and more, read like a clock from the right.
    QTest::newRow("minutes and seconds") << "25:00" << 1500;
    QTest::newRow("hours, minutes, seconds") << "1:30:00" << 5400;
    QTest::newRow("six digits") << "013000" << 5400;
    // Split in pairs from the right: 25 and 00, so 25 minutes. With three digits or fewer the
    // number would be minutes, as "120" is two hours.
    QTest::newRow("four digits") << "2500" << 1500;
    QTest::newRow("five digits") << "13000" << 5400;
    QTest::newRow("seconds only") << "0:45" << 45;
    // The first field may pass 59 as long as the total stays below a day: 90 * 60 = 5400.
    QTest::newRow("first field past 59") << "90:00" << 5400;
    // The field after the colon is still empty and counts as zero, so a half-typed time is
    // accepted.
    QTest::newRow("colon closes a field") << "1:" << 60;
    QTest::newRow("last second") << "235959" << 86399;
    QTest::newRow("last second with colons") << "23:59:59" << 86399;
    // Digits count by their value, not by their ASCII code; this is 013000 in another script.
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٠١٣٠٠٠") << 5400;
    // Texts that cannot be a time.
    QTest::newRow("seconds past 59") << "99:99" << -1;
    QTest::newRow("four digits past 59") << "9999" << -1;
    QTest::newRow("minute 60") << "0060" << -1;
    QTest::newRow("a whole day") << "240000" << -1;
    // 1440 * 60 = 86400, one second more than the largest time of day.
    QTest::newRow("a day of minutes") << "1440:00" << -1;
    QTest::newRow("seventh digit") << "0130001" << -1;
    QTest::newRow("three digits in a field") << "1:300" << -1;
    QTest::newRow("fourth field") << "1:2:3:" << -1;
    QTest::newRow("letter") << "01a" << -1;
    QTest::newRow("huge first field") << "99999999999999999999:00" << -1;
}

void TestDateTimeText::readsATimeTypedFromScratch() {
    QFETCH(QString, typed);
    QFETCH(int, seconds);
    const std::optional<int> read = TypedTimeOfDay(typed);
    // No time of day is negative, so -1 cannot be mistaken for a result, while 0 stays a real one.
    QCOMPARE(read.value_or(-1), seconds);
}

QTEST_APPLESS_MAIN(TestDateTimeText)
#include "test_datetimetext.moc"

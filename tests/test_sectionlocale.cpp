// SPDX-License-Identifier: MIT
// Which language a section of the language file is in, which section suits the system's
// language on a first run, and which sections lay the windows out right to left.
#include "language/SectionLocale.h"

#include <QTest>

// Table-driven checks of three functions that work on section names and caption texts. Qt calls
// each _data slot first to fill a table of named rows, then runs the slot of the same name once
// per row, where QFETCH reads the columns by name. An empty expected cell stands for no answer.
// Inputs are literals in the tables, so the tests need no language file.
class TestSectionLocale : public QObject {
    Q_OBJECT
private slots:
    void readsTheLanguageFromTheSectionName_data();
    void readsTheLanguageFromTheSectionName();
    void picksTheSectionOfTheSystemLanguage_data();
    void picksTheSectionOfTheSystemLanguage();
    void tellsRightToLeftTexts_data();
    void tellsRightToLeftTexts();
};

void TestSectionLocale::readsTheLanguageFromTheSectionName_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("locale"); // its name; empty: none
    QTest::newRow("shipped Chinese") << QString::fromUtf8("简体中文") << "zh_CN";
    QTest::newRow("shipped English") << "English" << "en_US";
    QTest::newRow("own name") << "Deutsch" << "de_DE";
    QTest::newRow("own name, Arabic script") << QString::fromUtf8("العربية") << "ar_EG";
    QTest::newRow("English name, any case") << "german" << "de_DE";
    QTest::newRow("locale code") << "pt_BR" << "pt_BR";
    QTest::newRow("blanks around") << " Deutsch " << "de_DE";
    QTest::newRow("made-up name") << "Klingon-ish!" << "";
    QTest::newRow("empty") << "" << "";
    // clang-format on
}

void TestSectionLocale::readsTheLanguageFromTheSectionName() {
    QFETCH(QString, section);
    QFETCH(QString, locale);
    const std::optional<QLocale> read = LocaleOfSection(section);
    // A missing locale turns into an empty string here, so the same comparison also fails when a
    // made-up name is given some locale.
    QCOMPARE(read ? read->name() : QString(), locale);
}

void TestSectionLocale::picksTheSectionOfTheSystemLanguage_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("section"); // empty: none fits
    QTest::newRow("English system") << "en_US" << "English";
    QTest::newRow("Chinese system") << "zh_CN" << QString::fromUtf8("简体中文");
    QTest::newRow("German system, German section") << "de_AT" << "Deutsch";
    QTest::newRow("Taiwanese system takes the script it reads") << "zh_TW" << QString::fromUtf8("繁體中文");
    QTest::newRow("French system, no French section") << "fr_FR" << "";
    QTest::newRow("C locale, the language of no section") << "C" << "";
    // clang-format on
}

void TestSectionLocale::picksTheSectionOfTheSystemLanguage() {
    QFETCH(QString, system);
    QFETCH(QString, section);
    // Both Chinese sections are on offer with the simplified one first, so taking the first
    // section of the right language would fail the zh_TW row.
    const QStringList sections{QString::fromUtf8("简体中文"), "English", "Deutsch",
                               QString::fromUtf8("繁體中文")};
    QCOMPARE(SectionForLocale(sections, QLocale(system)).value_or(QString()), section);
}

void TestSectionLocale::tellsRightToLeftTexts_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("English") << QStringList{"&Restart", "Pause", "Font"} << false;
    QTest::newRow("Arabic") << QStringList{QString::fromUtf8("إعادة"), QString::fromUtf8("خط")} << true;
    QTest::newRow("Hebrew with a Latin word") << QStringList{QString::fromUtf8("הפעל מחדש"), QString::fromUtf8("גופן"), "OK"} << true;
    QTest::newRow("mostly Latin") << QStringList{QString::fromUtf8("خط"), "Pause", "Font"} << false;
    QTest::newRow("digits and signs only") << QStringList{"...", "12:00"} << false;
    // clang-format on
}

void TestSectionLocale::tellsRightToLeftTexts() {
    QFETCH(QStringList, texts);
    QFETCH(bool, rightToLeft);
    QList<Caption> captions;
    for (const QString &text : texts)
        captions.append({QStringLiteral("Key"), text});
    captions.append({QStringLiteral("MainFm.N2.Caption"), QStringLiteral("-"), true});
    QCOMPARE(TextsRunRightToLeft(captions), rightToLeft);
}

QTEST_APPLESS_MAIN(TestSectionLocale)
#include "test_sectionlocale.moc"

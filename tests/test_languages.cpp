// SPDX-License-Identifier: MIT
// The interface in the user's language: the section a first run picks, Qt's own words in the
// chosen language, and windows laid out right to left for a language written that way.
#include "app/MainUt.h"
#include "dialogs/FontPicker.h"
#include "dialogs/OptionsUt.h"
#include "dialogs/SetTimeUt.h"
#include "dialogs/TimePicker.h"
#include "language/LanguageFile.h"
#include "program/Program.h"
#include "tests/FirstPaint.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString Arabic = QString::fromUtf8("العربية");

// The shipped language file with an Arabic and a German section added, and `config` as
// "config.ini" (none when empty), in a folder of its own.
std::unique_ptr<QTemporaryDir> ProfileFolder(const QByteArray &config = {}) {
    auto folder = std::make_unique<QTemporaryDir>();
    const QString language = folder->filePath(QStringLiteral("language.ini"));
    EnsureLanguageFile(language);
    QFile added(QStringLiteral(LANGUAGES_FIXTURE));
    QFile file(language);
    if (!added.open(QIODevice::ReadOnly) || !file.open(QIODevice::Append))
        qFatal("cannot add the test's language sections");
    file.write("\r\n" + added.readAll());
    file.close();
    if (!config.isEmpty()) {
        QFile configFile(folder->filePath(QStringLiteral("config.ini")));
        if (!configFile.open(QIODevice::WriteOnly))
            qFatal("cannot write config.ini");
        configFile.write(config);
    }
    return folder;
}

// A control's left and right edges within its dialog.
QRect InDialog(const QWidget *control) {
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

} // namespace

class TestLanguages : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void aFirstRunSpeaksTheSystemLanguage_data();
    void aFirstRunSpeaksTheSystemLanguage();
    void aFirstRunChoosesBeforeItsLanguageFileIsWritten_data();
    void aFirstRunChoosesBeforeItsLanguageFileIsWritten();
    void rightToLeftTextsMirrorTheWindows();
    void qtsOwnWordsFollowTheInterfaceLanguage();
};

void TestLanguages::aFirstRunSpeaksTheSystemLanguage_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QString>("system");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("language");
    QTest::newRow("English system") << "en_GB" << QByteArray() << "English";
    QTest::newRow("German system") << "de_CH" << QByteArray() << "Deutsch";
    QTest::newRow("no section for it: the default") << "fr_FR" << QByteArray() << QString::fromUtf8("简体中文");
    QTest::newRow("settings without a choice") << "de_DE" << QByteArray("[Time]\nSetTime=00:10:00\n") << "Deutsch";
    QTest::newRow("a choice wins") << "de_DE" << QByteArray("[Language]\nSelect=English\n") << "English";
    QTest::newRow("an empty choice is a choice") << "de_DE" << QByteArray("[Language]\nSelect=\n") << "";
    // clang-format on
}

void TestLanguages::aFirstRunSpeaksTheSystemLanguage() {
    QFETCH(QString, system);
    QFETCH(QByteArray, config);
    QFETCH(QString, language);
    QLocale::setDefault(QLocale(system));
    const auto folder = ProfileFolder(config);
    Program program(folder->path());
    QCOMPARE(program.mainFm().FLanguage, language);
    program.mainFm().SaveConfig(); // the pick is kept: the system's language may change later
    QFile saved(folder->filePath(QStringLiteral("config.ini")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(saved.readAll()).contains(QStringLiteral("Select=") + language));
}

void TestLanguages::aFirstRunChoosesBeforeItsLanguageFileIsWritten_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("emptyFile"); // a full disk left one: it is written like a missing one
    QTest::addColumn<QString>("language");
    QTest::newRow("English system") << "en_GB" << false << "English";
    QTest::newRow("Chinese system") << "zh_CN" << false << QString::fromUtf8("简体中文");
    QTest::newRow("no section for it") << "de_DE" << false << QString::fromUtf8("简体中文");
    QTest::newRow("the C locale") << "C" << false << QString::fromUtf8("简体中文");
    QTest::newRow("an empty file, English system") << "en_US" << true << "English";
}

// The language file is written once the window is drawn, but a first run chooses its section as
// the window is made: from the copy inside the program, which is what it then writes.
void TestLanguages::aFirstRunChoosesBeforeItsLanguageFileIsWritten() {
    QFETCH(QString, system);
    QFETCH(bool, emptyFile);
    QFETCH(QString, language);
    QLocale::setDefault(QLocale(system));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("language.ini"));
    if (emptyFile)
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    Program program(folder.path());
    TMainFm &main = program.mainFm();
    QCOMPARE(main.FLanguage, language);
    QCOMPARE(QFileInfo(file).size(), 0); // not yet written
    QVERIFY(ShowUntilDrawn(main));
    QFile written(file), embedded(EmbeddedLanguagePath());
    QVERIFY(written.open(QIODevice::ReadOnly) && embedded.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), embedded.readAll());
    QCOMPARE(main.FLanguage, language);
}

void TestLanguages::rightToLeftTextsMirrorTheWindows() {
    const auto folder = ProfileFolder();
    Program program(folder->path());
    TMainFm &main = program.mainFm();
    main.FLanguage = Arabic;
    QVERIFY(ShowUntilDrawn(main));
    QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
    main.Options1Click();
    TOptionsFm &options = program.optionsFm();
    const int width = options.width();
    // The captions start at one place on the right; the controls stand to their left.
    for (const QLabel *label : {options.Label1, options.Label2, options.Label3})
        QCOMPARE(InDialog(label).right(), width - 1 - 40);
    QVERIFY(InDialog(options.BitBtn3).right() < InDialog(options.Label1).left());
    QVERIFY(InDialog(options.BitBtn1).right() < InDialog(options.BitBtn2).left()); // OK, Cancel
    for (QWidget *control : options.findChildren<QWidget *>())
        if (control->parentWidget() == &options || control->parentWidget() == options.Panel1)
            QVERIFY(QRect(0, 0, width, options.height()).contains(InDialog(control)));
    main.N1Click();
    TSetTimeFm &setTime = program.setTimeFm();
    QVERIFY(InDialog(setTime.Label1).left() > InDialog(setTime.DateTimePicker1).right());

    // Back to a left-to-right language, while the dialogs are open.
    options.ComboBox1->setEditText(QStringLiteral("English"));
    options.BitBtn1Click();
    QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
    QCOMPARE(InDialog(setTime.Label1).left(), 32);
    QVERIFY(InDialog(setTime.Label1).right() < InDialog(setTime.DateTimePicker1).left());
}

void TestLanguages::qtsOwnWordsFollowTheInterfaceLanguage() {
    const auto folder = ProfileFolder();
    Program program(folder->path());
    TMainFm &main = program.mainFm();
    main.FLanguage = QString::fromUtf8("简体中文");
    QVERIFY(ShowUntilDrawn(main));
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(translations + QStringLiteral("/qtbase_zh_CN.qm")))
        QSKIP("Qt's translations are not installed here (qt6-translations-l10n)");
    FontPicker picker;
    TFont chinese;
    chinese.Charset = 134;
    picker.setCurrentFont(chinese);
    QColorDialog colors;
    QCOMPARE(picker.windowTitle(), QString::fromUtf8("选择字体"));
    QCOMPARE(colors.windowTitle(), QString::fromUtf8("选择颜色"));
    QCOMPARE(picker.CharsetBox->currentText(), QString::fromUtf8("简体中文 (GB2312)"));

    main.ApplyLanguage(QStringLiteral("English"));
    QTRY_COMPARE(picker.windowTitle(), QStringLiteral("Select Font")); // told as a posted event
    QCOMPARE(picker.CharsetBox->currentText(), QStringLiteral("Simplified Chinese (GB2312)"));
}

QTEST_MAIN(TestLanguages)
#include "test_languages.moc"

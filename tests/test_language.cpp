// SPDX-License-Identifier: MIT
#include "language/LanguageFile.h"
#include "settings/Gb18030.h"
#include "tests/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Menu items as the main window hands them over: a separator and two items.
const QList<MenuCaptionKey> Menu = {{"N2", nullptr}, {"N3", "&Restart"}, {"N16", "&Exit"}};

// The default file as the program carries it.
QByteArray EmbeddedBytes() {
    // A failed open gives an empty array, not an error, so a test that compares with these bytes
    // needs some other check that they are there.
    QFile embedded(EmbeddedLanguagePath());
    return embedded.open(QIODevice::ReadOnly) ? embedded.readAll() : QByteArray();
}

// The default file's lines, as a person reads them.
const char *const ChineseLines[] = {
    "[简体中文]",
    "Title = 'Tarnovel倒计时专家V1.5'",
    "MainFm.Caption = '倒计时器'",
    "MainFm.N3.Caption = '重新开始'",
    "MainFm.N4.Caption = '暂停计时'",
    "MainFm.N5.Caption = '继续计时'",
    "MainFm.N2.Caption = '-'",
    "MainFm.N1.Caption = '设定时间'",
    "MainFm.N14.Caption = '-'",
    "MainFm.N12.Caption = '显示界面'",
    "MainFm.N13.Caption = '隐藏界面'",
    "MainFm.N7.Caption = '-'",
    "MainFm.Options1.Caption = '选项'",
    "MainFm.N6.Caption = '-'",
    "MainFm.N16.Caption = '退出程序'",
    "OptionsFm.Caption = '选项'",
    "OptionsFm.Label1.Caption = '字体  '",
    "OptionsFm.Label2.Caption = '语言  '",
    "OptionsFm.Label3.Caption = '背景颜色 '",
    "OptionsFm.BitBtn1.Caption = '确定 '",
    "OptionsFm.BitBtn2.Caption = '取消 '",
    "SetTimeFm.Caption = '设定时间'",
    "SetTimeFm.Label1.Caption = '时间 '",
    "SetTimeFm.BitBtn1.Caption = '确定 '",
    "SetTimeFm.BitBtn2.Caption = '取消 '",
    "Msg1 = 倒计时还剩： ",
    "Msg2 = 定时间到。",
};
// The blanks after the closing quotes of Msg1 and Msg2 belong to the file. The lines are compared
// byte for byte and by position, so neither the blanks nor the order may change.
const char *const EnglishLines[] = {
    "[English]",
    "Title = 'Tarnovel Countdown Timer V1.5'",
    "MainFm.Caption = '&Countdown timer'",
    "MainFm.N3.Caption = '&Restart'",
    "MainFm.N4.Caption = '&Pause'",
    "MainFm.N5.Caption = '&Resume'",
    "MainFm.N2.Caption = '-'",
    "MainFm.N1.Caption = '&Set time'",
    "MainFm.N14.Caption = '-'",
    "MainFm.N12.Caption = '&Show'",
    "MainFm.N13.Caption = '&Hide'",
    "MainFm.N7.Caption = '-'",
    "MainFm.Options1.Caption = '&Options'",
    "MainFm.N6.Caption = '-'",
    "MainFm.N16.Caption = '&Exit'",
    "OptionsFm.Caption = 'Options'",
    "OptionsFm.Label1.Caption = 'Font '",
    "OptionsFm.Label2.Caption = 'Language '",
    "OptionsFm.Label3.Caption = 'Background color '",
    "OptionsFm.BitBtn1.Caption = '&Ok '",
    "OptionsFm.BitBtn2.Caption = '&Cancel '",
    "SetTimeFm.Caption = 'Set time'",
    "SetTimeFm.Label1.Caption = 'Time '",
    "SetTimeFm.BitBtn1.Caption = '&Ok '",
    "SetTimeFm.BitBtn2.Caption = '&Cancel '",
    "Msg1 = 'Time left: ' ",
    "Msg2 = 'Timeout. '",
};

// The first caption with the key wins. A key that is not found gives a visible marker instead of
// an empty string, so a failed comparison shows that the caption was absent and not merely blank.
QString TextOf(const QList<Caption> &captions, const QString &key) {
    for (const Caption &caption : captions)
        if (caption.Key == key)
            return caption.Text;
    return QStringLiteral("<missing>");
}

} // namespace

// Covers both halves of the language file's life: EnsureLanguageFile putting the default file in
// place, and ReadCaptions turning a section of it into captions. Tests write their own bytes at
// Path() when they need a file other than the default.
class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test and before each data row, so no row sees a file left by
    // another. Replacing the pointer also deletes the previous folder.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void writesTheDefaultFileByteForByte();
    void neverOverwritesAnExistingFile();
    void replacesAnEmptyFile();
    void fullDiskLeavesNoFile_data();
    void fullDiskLeavesNoFile();
    void unwritableFolderRaises();
    void readsEachSection_data();
    void readsEachSection();
    void separatorsStayWhateverTheFileSays();
    void everyCaptionIsCut();
    void readsUtf8Files();
    void readsAUtf8SectionInAGbkFile();

private:
    QString Path() const { return m_dir->filePath(QStringLiteral("language.ini")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLanguage::writesTheDefaultFileByteForByte() {
    EnsureLanguageFile(Path());
    QFile file(Path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes, EmbeddedBytes());
    // Fixed bytes, independent of the embedded copy: the comparison above would also pass if both
    // sides were empty.
    QCOMPARE(bytes.left(12), QByteArray::fromHex("5BBCF2CCE5D6D0CEC45D0D0A"));

    QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.takeLast(), QByteArray()); // the file ends in a line break
    // 27 Chinese lines, 27 English ones and 9 empty ones make 63. The check also keeps expected[i]
    // within range in the loop below.
    QCOMPARE(lines.size(), 63);
    QStringList expected;
    for (const char *line : ChineseLines)
        expected << QString::fromUtf8(line);
    for (const char *line : EnglishLines)
        expected << QString::fromUtf8(line);
    for (int i = 0; i < 9; ++i)
        expected << QString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY2(lines[i].endsWith('\r'), qPrintable(QString::number(i)));
        lines[i].chop(1);
        // Both directions are checked, since a character could be encoded rightly and still be
        // decoded to something else. The carriage return is cut off first because the expected
        // lines have none.
        QCOMPARE(lines[i], EncodeGb18030(expected[i]));
        QCOMPARE(DecodeGb18030(lines[i]), expected[i]);
    }
}

void TestLanguage::neverOverwritesAnExistingFile() {
    QFile file(Path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Mine]\n");
    // Closing flushes the buffered text. Without it the file could still have size 0 when
    // EnsureLanguageFile looks, and an empty file is one it replaces.
    file.close();
    EnsureLanguageFile(Path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[Mine]\n"));
}

// An empty file holds nothing of the user's: a full disk can leave one.
void TestLanguage::replacesAnEmptyFile() {
    QFile file(Path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    EnsureLanguageFile(Path());
    QCOMPARE(QFileInfo(Path()).size(), EmbeddedBytes().size());
}

void TestLanguage::fullDiskLeavesNoFile_data() {
    QTest::addColumn<int>("room"); // bytes a file may have
    QTest::newRow("no room") << 0;
    QTest::newRow("a little room") << 100;
    // The hardest case: all but the last byte fits, so the failure shows only at the very end of
    // the writing.
    QTest::newRow("one byte short") << int(EmbeddedBytes().size() - 1);
}

// Whole or not at all: never an empty or cut-off language file, which would then be kept for good.
void TestLanguage::fullDiskLeavesNoFile() {
#ifdef Q_OS_UNIX
    QFETCH(int, room);
    {
        // The "+ 0" makes the argument an expression. Without it the line would declare a function
        // named limit with a parameter named room, and no limit would be set. The block ends the
        // limit's life before the retry below, which needs the room back.
        const FileSizeLimit limit(rlim_t(room) + 0);
        QVERIFY(limit.IsActive());
        QVERIFY_THROWS_EXCEPTION(LanguageFileError, EnsureLanguageFile(Path()));
    }
    // Hidden and system entries are listed too, so a temporary file left behind fails the test as
    // well as a cut-off language.ini. The dot entries are left out because they would keep the
    // list from ever being empty.
    QVERIFY(QDir(m_dir->path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .isEmpty());
    EnsureLanguageFile(Path()); // with room again
    QCOMPARE(QFileInfo(Path()).size(), EmbeddedBytes().size());
#else
    // This is the function behind QSKIP, without the return that the macro adds; nothing follows
    // it here, so none is needed.
    QTest::qSkip("File size limits are a POSIX feature", __FILE__, __LINE__);
#endif
}

void TestLanguage::unwritableFolderRaises() {
    // Below a regular file nothing can be written, not even by root.
    QFile blocker(m_dir->filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY_THROWS_EXCEPTION(
        LanguageFileError,
        EnsureLanguageFile(blocker.fileName() + QStringLiteral("/language.ini")));
    // The copy inside the program still serves the texts.
    QCOMPARE(TextOf(ReadCaptions(EmbeddedLanguagePath(), QStringLiteral("简体中文"), Menu),
                    QStringLiteral("MainFm.N3.Caption")),
             QStringLiteral("重新开始"));
}

void TestLanguage::readsEachSection_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("Chinese menu") << "简体中文" << "MainFm.N16.Caption" << "退出程序";
    // Msg1 is not quoted in the Chinese section, so the blank at its end is trimmed. Quotes
    // protect blanks, as the next row and the English Msg1 show.
    QTest::newRow("Chinese hint prefix loses its blank") << "简体中文" << "Msg1" << "倒计时还剩：";
    QTest::newRow("Chinese label keeps quoted blanks") << "简体中文" << "OptionsFm.Label1.Caption" << "字体  ";
    QTest::newRow("English accelerator") << "English" << "MainFm.N3.Caption" << "&Restart";
    QTest::newRow("English hint prefix keeps its quoted blank") << "English" << "Msg1" << "Time left: ";
    QTest::newRow("English message") << "English" << "Msg2" << "Timeout. ";
    QTest::newRow("section names ignore case") << "ENGLISH" << "Title" << "Tarnovel Countdown Timer V1.5";
    QTest::newRow("unknown section: English default") << "Klingon" << "MainFm.N3.Caption" << "&Restart";
    // The English section has a blank at the end of this label, so a text without one shows that
    // an unknown section falls back to built-in defaults and not to [English]. The menu row above
    // cannot tell the two apart, as both say "&Restart".
    QTest::newRow("unknown section: default less its blank") << "Klingon" << "OptionsFm.Label3.Caption" << "Background color";
    QTest::newRow("unknown section: Chinese prefix") << "Klingon" << "Msg1" << "倒计时还剩：";
    QTest::newRow("unknown section: Chinese message") << "Klingon" << "Msg2" << "定时间到。";
    // The time field's hint is in no shipped section: it speaks the section's language.
    QTest::newRow("time hint, Chinese") << "简体中文" << "SetTimeFm.DateTimePicker1.Hint" << "直接输入时间：25 即 25 分钟，25:00 也是，1:30:00 为一个半小时";
    QTest::newRow("time hint, English") << "English" << "SetTimeFm.DateTimePicker1.Hint" << "Type a time over the selection: 25 is 25 minutes, "
                                           "25:00 too, 1:30:00 an hour and a half";
    // clang-format on
}

void TestLanguage::readsEachSection() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, text);
    EnsureLanguageFile(Path());
    QCOMPARE(TextOf(ReadCaptions(Path(), section, Menu), key), text);
}

void TestLanguage::separatorsStayWhateverTheFileSays() {
    QFile file(Path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[English]\r\nMainFm.N2.Caption = 'Look at me'\r\nMainFm.N3.Caption = 'Again'\r\n");
    file.close();
    const QList<Caption> captions = ReadCaptions(Path(), QStringLiteral("English"), Menu);
    // Besides the menu the shipped sections have two titles, six OptionsFm texts, four SetTimeFm
    // texts and two messages; with the hint that is 15, and the three entries of Menu make 18.
    // Captions missing from the file still count, as this one names only two.
    QCOMPARE(captions.size(), 15 + Menu.size()); // the titles, the dialogs, the messages, the menu,
                                                 // the time field's hint
    int separators = 0;
    for (const Caption &caption : captions) {
        if (caption.IsSeparator) {
            ++separators;
            QCOMPARE(caption.Text, QStringLiteral("-"));
        }
    }
    // The loop checks only captions flagged as separators and would pass if none were. N2, whose
    // default in Menu is null, must be the one.
    QCOMPARE(separators, 1);
    QCOMPARE(TextOf(captions, QStringLiteral("MainFm.N3.Caption")), QStringLiteral("Again"));
}

// A megabyte in each text: the title, a menu item, a dialog's caption, a label, a button.
void TestLanguage::everyCaptionIsCut() {
    QFile file(Path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray huge(1 << 20, 'x');
    file.write("[L]\r\n");
    for (const char *key : {"Title", "MainFm.N3.Caption", "SetTimeFm.Caption",
                            "OptionsFm.Label1.Caption", "OptionsFm.BitBtn1.Caption", "Msg2"})
        file.write(QByteArray(key) + "=" + huge + "\r\n");
    file.close();
    for (const Caption &caption : ReadCaptions(Path(), QStringLiteral("L"), Menu))
        QVERIFY2(caption.Text.size() <= CaptionLimit, qPrintable(caption.Key));
    // The loop above sets only an upper limit, which a short default text would meet too. Exactly
    // CaptionLimit characters show that the long text was read and cut, not dropped.
    QCOMPARE(TextOf(ReadCaptions(Path(), QStringLiteral("L"), Menu), QStringLiteral("Title")),
             QString(CaptionLimit, u'x'));
}

void TestLanguage::readsUtf8Files() {
    QFile file(Path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The section name is not ASCII either, so it must be decoded rightly to be found at all;
    // otherwise the default "&Restart" would come back. The lines end in bare line feeds, unlike
    // those of the default file.
    file.write(QStringLiteral("[日本語]\nMainFm.N3.Caption = 'リスタート'\n").toUtf8());
    file.close();
    QCOMPARE(TextOf(ReadCaptions(Path(), QStringLiteral("日本語"), Menu),
                    QStringLiteral("MainFm.N3.Caption")),
             QStringLiteral("リスタート"));
}

// A section added by a UTF-8 editor to the GBK default file: each line is read in its own encoding.
void TestLanguage::readsAUtf8SectionInAGbkFile() {
    EnsureLanguageFile(Path());
    QFile file(Path());
    QVERIFY(file.open(QIODevice::Append));
    // The default file ends in a line break, so the appended header starts a line of its own. The
    // two UTF-8 bytes of "ä" also form a valid GBK character, so a reader that tried GBK first
    // would accept the line and show the wrong letter.
    file.write(QStringLiteral("[Deutsch]\r\nMainFm.N3.Caption = 'Neu starten ä'\r\n").toUtf8());
    file.close();
    QCOMPARE(TextOf(ReadCaptions(Path(), QStringLiteral("Deutsch"), Menu),
                    QStringLiteral("MainFm.N3.Caption")),
             QStringLiteral("Neu starten ä"));
    // The shipped lines must still be read as GBK although the file now has a UTF-8 line too: one
    // encoding chosen for the whole file would spoil one of the two sections.
    QCOMPARE(TextOf(ReadCaptions(Path(), QStringLiteral("简体中文"), Menu),
                    QStringLiteral("MainFm.N3.Caption")),
             QStringLiteral("重新开始"));
}

QTEST_APPLESS_MAIN(TestLanguage)
#include "test_language.moc"

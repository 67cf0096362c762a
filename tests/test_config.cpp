// SPDX-License-Identifier: MIT
#include "settings/Config.h"
#include "settings/FileReplace.h"
#include "settings/Gb18030.h"
#include "settings/IniFile.h"
#include "settings/ProfileLock.h"
#include "settings/TextEncoding.h"
#include "settings/UserConfigFolder.h"
#include "tests/ChildLine.h"
#include "tests/FileSizeLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cerrno>
#include <memory>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A fresh set of values as the main window holds them before the load.
ConfigValues Blank() {
    ConfigValues values;
    values.Font = TFont(96);
    values.Font.Name = QStringLiteral("New Font Face");
    return values;
}

// The settings file as the program writes it, with a Chinese face name and language.
QStringList SettingsLines(const QString &language = QStringLiteral("简体中文")) {
    return {QStringLiteral("[Position]"),
            QStringLiteral("Top=7"),
            QStringLiteral("Left=8"),
            QStringLiteral("[Font]"),
            QStringLiteral("Charset=134"),
            QStringLiteral("Color=65535"),
            QStringLiteral("Height=-21"),
            QStringLiteral("Name=宋体"),
            QStringLiteral("Size=16"),
            QStringLiteral("[Backgound]"),
            QStringLiteral("Color=0"),
            QStringLiteral("[Time]"),
            QStringLiteral("SetTime=00:01:30"),
            QStringLiteral("[Language]"),
            QStringLiteral("Select=") + language};
}

// How a sample file is stored.
struct FileForm {
    TextEncoding Encoding = TextEncoding::Utf8; // of the settings lines
    QByteArray Mark;                            // byte-order mark
    QString End = QStringLiteral("\r\n");       // line end
    bool FinalEnd = true;                       // the last line ends in a line end too
    QList<QByteArray> Head;                     // lines before the settings, as raw bytes
};

QByteArray FileOf(const QStringList &lines, const FileForm &form) {
    const QByteArray end = EncodeProfileText(form.End, form.Encoding);
    QByteArray bytes = form.Mark;
    for (const QByteArray &raw : form.Head)
        bytes += raw + end;
    for (const QString &line : lines)
        bytes += EncodeProfileText(line, form.Encoding) + end;
    if (!form.FinalEnd)
        bytes.chop(end.size());
    return bytes;
}

QByteArray Gbk(const QString &text) {
    return EncodeGb18030(text);
}

// Another copy of the program, started with `arguments`, once it has said `line`.
// Starts a copy and waits for its first line; says what came instead of the line expected.
bool StartCopy(QProcess &copy, const QStringList &arguments, const QByteArray &line) {
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.start(QStringLiteral(PROFILE_COPY), arguments);
    const QByteArray read = FirstLineOf(copy);
    if (read == line)
        return true;
    qWarning("profile_copy %s: read \"%s\", state %d, error \"%s\", exit code %d",
             qPrintable(arguments.join(QLatin1Char(' '))), read.toHex(' ').constData(),
             int(copy.state()), qPrintable(copy.errorString()), copy.exitCode());
    return false;
}

QStringList FilesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

Q_DECLARE_METATYPE(FileForm)

class TestConfig : public QObject {
    Q_OBJECT
private slots:
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    void userFolderFollowsTheXdgRules_data();
    void userFolderFollowsTheXdgRules();
#endif
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void noFileGivesTheDefaults();
    void loadsEachKey_data();
    void loadsEachKey();
    void badStartTimeSpoilsOnlyItself();
    void firstRunWritesEveryKeyInOrder();
    void roundTripsWhatTheUserChose();
    void fontHeightFollowsTheSize();
    void hostileFontValuesGiveSoundResults_data();
    void hostileFontValuesGiveSoundResults();
    void inverseColorOfAnyStoredValue_data();
    void inverseColorOfAnyStoredValue();
    void cutsLongFaceNamesBetweenCharacters_data();
    void cutsLongFaceNamesBetweenCharacters();
    void keepsWhatTheUserWroteByHand();
    void writesOnlyWhatChangedSinceTheLoad();
    void failedSaveRaisesAndKeepsTheOldFile();
    void saveOnAFullDiskKeepsTheOldFile_data();
    void saveOnAFullDiskKeepsTheOldFile();
    void unchangedSettingsKeepEveryByte_data();
    void unchangedSettingsKeepEveryByte();
    void copiesSavingTogetherKeepEveryChange();
    void aCopyKilledHoldingTheLockBlocksNoOne();

private:
    QString Path() const {
        return m_dir->filePath(QStringLiteral("config.ini"));
    }
    void Write(const QByteArray &bytes) {
        QFile file(Path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray Read() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> m_dir; // a fresh folder for every test
};

void TestConfig::noFileGivesTheDefaults() {
    ConfigValues values = Blank();
    LoadConfigFile(Path(), values);
    QCOMPARE(values.Top, 0);
    QCOMPARE(values.Left, 0);
    QCOMPARE(values.Font.Size(), 16);
    QCOMPARE(values.Font.Height(), -21);
    QCOMPARE(values.Font.Color, clYellow);
    QCOMPARE(values.Font.Charset, 134);
    QCOMPARE(values.Font.Name, QStringLiteral("New Font Face"));
    QCOMPARE(values.BackColor, clBlack);
    QCOMPARE(values.SetTime, OnAnchorDay(6));
    QCOMPARE(values.Language, QStringLiteral("简体中文"));
    QVERIFY(!QFile::exists(Path())); // reading creates nothing
}

void TestConfig::loadsEachKey_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("setTime");
    QTest::addColumn<QString>("language");
    QTest::addColumn<TColor>("backColor");
    QTest::addColumn<int>("charset");
    QTest::newRow("h:mm:ss") << QByteArray("[Time]\nSetTime=1:02:03\n") << 3723 << "简体中文" << clBlack << 134;
    QTest::newRow("h:mm") << QByteArray("[Time]\nSetTime=5:30\n") << 19800 << "简体中文" << clBlack << 134;
    QTest::newRow("empty start time is zero") << QByteArray("[Time]\nSetTime=\n") << 0 << "简体中文" << clBlack << 134;
    QTest::newRow("empty language") << QByteArray("[Language]\nSelect=\n") << 6 << "" << clBlack << 134;
    QTest::newRow("hex colour") << QByteArray("[Backgound]\nColor=0xFF\n") << 6 << "简体中文" << clRed << 134;
    QTest::newRow("charset low eight bits") << QByteArray("[Font]\nCharset=390\n") << 6 << "简体中文" << clBlack << 134;
    QTest::newRow("names ignore case") << QByteArray("[time]\nsettime=00:01:30\n[LANGUAGE]\nSELECT=English\n") << 90 << "English" << clBlack << 134;
    // clang-format on
}

void TestConfig::loadsEachKey() {
    QFETCH(QByteArray, file);
    QFETCH(int, setTime);
    QFETCH(QString, language);
    QFETCH(TColor, backColor);
    QFETCH(int, charset);
    Write(file);
    ConfigValues values = Blank();
    LoadConfigFile(Path(), values);
    QCOMPARE(values.SetTime, OnAnchorDay(setTime));
    QCOMPARE(values.Language, language);
    // Only a file without the key leaves the language to the system's, even an empty one is chosen.
    QCOMPARE(values.LanguageChosen, file.toLower().contains("select="));
    QCOMPARE(values.BackColor, backColor);
    QCOMPARE(values.Font.Charset, charset);
}

// 25:00:00 is no time of day: the start time falls back to its default and the keys after it
// (the language) still load, so nothing the user chose is overwritten at exit.
void TestConfig::badStartTimeSpoilsOnlyItself() {
    Write("[Time]\r\nSetTime=25:00:00\r\n[Language]\r\nSelect=English\r\n");
    ConfigValues values = Blank();
    LoadConfigFile(Path(), values);
    QCOMPARE(values.SetTime, OnAnchorDay(6));
    QCOMPARE(values.Language, QStringLiteral("English"));
}

void TestConfig::firstRunWritesEveryKeyInOrder() {
    ConfigValues values = Blank();
    LoadConfigFile(Path(), values);
    SaveConfigFile(Path(), values);
    QCOMPARE(QString::fromUtf8(Read()),
             QStringLiteral("[Position]\r\nTop=0\r\nLeft=0\r\n"
                            "[Font]\r\nCharset=134\r\nColor=65535\r\nHeight=-21\r\n"
                            "Name=New Font Face\r\nSize=16\r\n"
                            "[Backgound]\r\nColor=0\r\n"
                            "[Time]\r\nSetTime=00:00:06\r\n"
                            "[Language]\r\nSelect=简体中文\r\n"));
}

void TestConfig::roundTripsWhatTheUserChose() {
    ConfigValues chosen = Blank();
    LoadConfigFile(Path(), chosen);
    chosen.Top = 50;
    chosen.Left = 100;
    chosen.Font.Name = QStringLiteral("楷体");
    chosen.Font.Color = clRed;
    chosen.Font.Charset = 0;
    chosen.BackColor = 0x123456;
    chosen.SetTime = OnAnchorDay(3723);
    chosen.Language = QStringLiteral("English");
    SaveConfigFile(Path(), chosen);
    QVERIFY(Read().contains("SetTime=01:02:03"));

    ConfigValues loaded = Blank();
    LoadConfigFile(Path(), loaded);
    QCOMPARE(loaded.Top, 50);
    QCOMPARE(loaded.Left, 100);
    QCOMPARE(loaded.Font.Name, chosen.Font.Name);
    QCOMPARE(loaded.Font.Color, clRed);
    QCOMPARE(loaded.Font.Charset, 0);
    QCOMPARE(loaded.BackColor, 0x123456);
    QCOMPARE(loaded.SetTime, OnAnchorDay(3723));
    QCOMPARE(loaded.Language, QStringLiteral("English"));
}

// The size is applied after the height, so a stored height alone has no lasting effect.
void TestConfig::fontHeightFollowsTheSize() {
    Write("[Font]\nHeight=40\n");
    ConfigValues values = Blank();
    LoadConfigFile(Path(), values);
    QCOMPARE(values.Font.Size(), 16);
    QCOMPARE(values.Font.Height(), -21);

    values.Font.SetHeight(-14);
    SaveConfigFile(Path(), values);
    QVERIFY(Read().contains("\nHeight=-14\n"));
    QVERIFY(Read().contains("\nSize=11\n")); // 10.5 points rounds away from zero
    ConfigValues next = Blank();
    LoadConfigFile(Path(), next);
    QCOMPARE(next.Font.Height(), -15);
}

void TestConfig::hostileFontValuesGiveSoundResults_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("size");
    QTest::newRow("16 points") << QByteArray("Size=16") << -21 << 16;
    QTest::newRow("negative size") << QByteArray("Size=-8") << 11 << -8;
    // 2^31 pixels: one too many to negate, so the largest height that can be.
    QTest::newRow("Size=-1610612736") << QByteArray("Size=-1610612736") << INT_MAX << -1610612735;
    QTest::newRow("Size=INT_MIN") << QByteArray("Size=-2147483648") << INT_MAX << -1610612735;
    QTest::newRow("Size=INT_MAX") << QByteArray("Size=2147483647") << -INT_MAX << 1610612735;
    QTest::newRow("Height=INT_MIN, Size=INT_MIN") << QByteArray("Height=-2147483648\nSize=-2147483648") << INT_MAX << -1610612735;
    // clang-format on
}

// Sizes and heights from the file hold any int; the height follows the size without overflow, to
// the nearest height there is.
void TestConfig::hostileFontValuesGiveSoundResults() {
    QFETCH(QByteArray, file);
    QFETCH(int, height);
    QFETCH(int, size);
    Write("[Font]\n" + file + "\n");
    ConfigValues values = Blank();
    LoadConfigFile(Path(), values);
    QCOMPARE(values.Font.Height(), height);
    QCOMPARE(values.Font.Size(), size);
    TFont font(96);
    font.SetHeight(INT_MIN);
    QCOMPARE(font.Size(), 1610612736);
    font = TFont(72);
    font.SetHeight(INT_MIN);
    QCOMPARE(font.Size(), INT_MAX);
}

void TestConfig::inverseColorOfAnyStoredValue_data() {
    QTest::addColumn<TColor>("color");
    QTest::addColumn<TColor>("inverse");
    QTest::newRow("black") << clBlack << TColor(0xFFFFFF);
    QTest::newRow("yellow") << clYellow << TColor(0xFF0000);
    QTest::newRow("white") << TColor(0xFFFFFF) << clBlack;
    QTest::newRow("-1") << TColor(-1) << clBlack;
    QTest::newRow("INT_MIN") << TColor(INT_MIN) << TColor(0xFFFFFF);
    QTest::newRow("INT_MAX") << TColor(INT_MAX) << clBlack;
    QTest::newRow("high byte set") << TColor(0x120000FF) << TColor(0xFFFF00);
}

// Only the red, green and blue bytes blink: other bits of a stored colour never overflow it.
void TestConfig::inverseColorOfAnyStoredValue() {
    QFETCH(TColor, color);
    QFETCH(TColor, inverse);
    QCOMPARE(InverseColor(color), inverse);
    QCOMPARE(RedOf(InverseColor(color)), 255 - RedOf(color));
    QCOMPARE(BlueOf(InverseColor(color)), 255 - BlueOf(color));
}

void TestConfig::cutsLongFaceNamesBetweenCharacters_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cut");
    QTest::newRow("short") << "Tahoma" << "Tahoma";
    QTest::newRow("31 bytes kept") << QString(31, QLatin1Char('A')) << QString(31, QLatin1Char('A'));
    QTest::newRow("40 ASCII") << QString(40, QLatin1Char('A')) << QString(31, QLatin1Char('A'));
    // Two bytes per Chinese character: 15 fit, the 16th would be cut in half.
    QTest::newRow("Chinese") << QString(20, QChar(0x6977)) << QString(15, QChar(0x6977));
    QTest::newRow("odd byte left over") << QStringLiteral("A") + QString(20, QChar(0x6977)) << QStringLiteral("A") + QString(15, QChar(0x6977));
    // clang-format on
}

void TestConfig::cutsLongFaceNamesBetweenCharacters() {
    QFETCH(QString, name);
    QFETCH(QString, cut);
    QCOMPARE(CutFaceName(name), cut);
    Write("[Font]\nName=" + name.toUtf8() + "\n");
    ConfigValues values = Blank();
    LoadConfigFile(Path(), values);
    QCOMPARE(values.Font.Name, cut);
}

// Loaded, then the file changed under the program (a hand edit, another copy's save), then this
// copy saves: what it changed goes in, what it did not change stays as the file now has it.
void TestConfig::writesOnlyWhatChangedSinceTheLoad() {
    Write("[Position]\nTop=7\nLeft=8\n[Backgound]\nColor=0\n[Language]\nSelect=English\n");
    ConfigValues loaded = Blank();
    LoadConfigFile(Path(), loaded);
    Write("[Position]\nTop=70\nLeft=80\n[Backgound]\nColor=0\n[Language]\nSelect=Klingon\n");

    SaveConfigFile(Path(), loaded, loaded); // nothing changed here: only the keys it lacked
    QVERIFY(Read().startsWith("[Position]\nTop=70\nLeft=80\n[Backgound]\nColor=0\n"
                              "[Language]\nSelect=Klingon\n[Font]\n"));

    ConfigValues dragged = loaded;
    dragged.Left = 300; // a drag along one row
    SaveConfigFile(Path(), dragged, loaded);
    const QByteArray after = Read();
    QVERIFY(after.startsWith("[Position]\nTop=70\nLeft=300\n"));
    QVERIFY(after.contains("Select=Klingon\n"));
    QVERIFY(after.contains("[Font]\n") && after.contains("SetTime=")); // keys it lacked
}

void TestConfig::keepsWhatTheUserWroteByHand() {
    Write("; my timer\n[Position]\nTop=7\nLeft=8\n\n[Extra]\nMine=yes\n");
    ConfigValues values = Blank();
    LoadConfigFile(Path(), values);
    QCOMPARE(values.Top, 7);
    SaveConfigFile(Path(), values);
    const QByteArray after = Read();
    QVERIFY(after.startsWith("; my timer\n[Position]\nTop=7\nLeft=8\n"));
    QVERIFY(after.contains("\n[Extra]\nMine=yes\n"));
    QVERIFY(after.contains("[Language]\nSelect="));
}

void TestConfig::failedSaveRaisesAndKeepsTheOldFile() {
    // A path below a regular file can never be written, not even by root.
    Write("[Position]\nTop=1\n");
    const QString impossible = Path() + QStringLiteral("/config.ini");
    QVERIFY_THROWS_EXCEPTION(IniWriteError, SaveConfigFile(impossible, Blank()));
    QCOMPARE(Read(), QByteArray("[Position]\nTop=1\n"));
}

void TestConfig::saveOnAFullDiskKeepsTheOldFile_data() {
    QTest::addColumn<QByteArray>("before"); // a null array: no file
    QTest::addColumn<int>("room");          // bytes a file may have; -1: one short of the new file
    const QByteArray old = "[Position]\r\nTop=1\r\n";
    QTest::newRow("no room, old file") << old << 0;
    QTest::newRow("a little room, old file") << old << 64;
    QTest::newRow("one byte short, old file") << old << -1;
    QTest::newRow("no room, no file") << QByteArray() << 0;
    QTest::newRow("one byte short, no file") << QByteArray() << -1;
}

// With less room than the new file needs, the save fails as a whole: the old file, or its
// absence, stays, and no temporary file is left.
void TestConfig::saveOnAFullDiskKeepsTheOldFile() {
#ifdef Q_OS_UNIX
    QFETCH(QByteArray, before);
    QFETCH(int, room);
    ConfigValues values = Blank();
    values.Top = 50;
    // The size the new file has, from a save with room enough elsewhere.
    QTemporaryDir elsewhere;
    const QString sample = elsewhere.filePath(QStringLiteral("config.ini"));
    QFile copy(sample);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(before);
    copy.close();
    SaveConfigFile(sample, values);
    const qint64 needed = QFileInfo(sample).size();

    if (!before.isNull())
        Write(before);
    {
        const FileSizeLimit limit(rlim_t(room < 0 ? needed - 1 : room));
        QVERIFY(limit.IsActive());
        // The reason is the system's, also when part of the file went before the disk was full.
        try {
            SaveConfigFile(Path(), values);
            QFAIL("the save did not fail");
        } catch (const IniWriteError &error) {
            QVERIFY2(QString::fromLocal8Bit(error.what()).endsWith(qt_error_string(EFBIG)),
                     error.what());
        }
    }
    QCOMPARE(QFile::exists(Path()), !before.isNull());
    QCOMPARE(Read(), before.isNull() ? QByteArray() : before);
    QCOMPARE(FilesIn(m_dir->path()), before.isNull() ? QStringList() : QStringList{"config.ini"});

    SaveConfigFile(Path(), values); // with room again
    QCOMPARE(QFileInfo(Path()).size(), needed);
    QVERIFY(Read().contains("\nTop=50\r\n"));
#else
    QTest::qSkip("File size limits are a POSIX feature", __FILE__, __LINE__);
#endif
}

void TestConfig::unchangedSettingsKeepEveryByte_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<FileForm>("form");
    const auto utf8 = TextEncoding::Utf8;
    const auto gbk = TextEncoding::Gb18030;
    const QByteArray mark("\xEF\xBB\xBF");
    const QByteArray comment = Gbk(QStringLiteral("; 我的设置"));
    QTest::newRow("UTF-8") << FileForm{utf8, {}, "\r\n", true, {}};
    QTest::newRow("UTF-8 with a mark") << FileForm{utf8, mark, "\r\n", true, {}};
    QTest::newRow("GBK") << FileForm{gbk, {}, "\r\n", true, {}};
    QTest::newRow("UTF-8 plus one GBK line") << FileForm{utf8, {}, "\r\n", true, {comment}};
    QTest::newRow("a mark plus GBK") << FileForm{gbk, mark, "\r\n", true, {}};
    QTest::newRow("CR only") << FileForm{utf8, {}, "\r", true, {}};
    QTest::newRow("LF") << FileForm{utf8, {}, "\n", true, {}};
    QTest::newRow("CR LF") << FileForm{utf8, {}, "\r\n", true, {}};
    QTest::newRow("UTF-16LE") << FileForm{TextEncoding::Utf16Le, "\xFF\xFE", "\r\n", true, {}};
    QTest::newRow("UTF-16BE") << FileForm{TextEncoding::Utf16Be, "\xFE\xFF", "\r\n", true, {}};
    QTest::newRow("no final line end") << FileForm{utf8, {}, "\r\n", false, {}};
    QTest::newRow("GBK, LF, no final line end") << FileForm{gbk, {}, "\n", false, {}};
    QTest::newRow("undecodable bytes") << FileForm{utf8, {}, "\r\n", true, {"; \xFF\xFE\x80", "\x81\x30=\xC0\x80"}};
    // clang-format on
}

// Loading and saving what was loaded leaves the file as it was, down to the last byte and without
// replacing it; changing one value changes that line's bytes only, in the file's own encoding.
void TestConfig::unchangedSettingsKeepEveryByte() {
    QFETCH(FileForm, form);
    const QByteArray before = FileOf(SettingsLines(), form);
    Write(before);
#ifdef Q_OS_UNIX
    struct stat original {};
    QCOMPARE(::stat(QFile::encodeName(Path()).constData(), &original), 0);
#endif
    ConfigValues values = Blank();
    LoadConfigFile(Path(), values);
    QCOMPARE(values.Top, 7);
    QCOMPARE(values.Left, 8);
    QCOMPARE(values.Font.Name, QStringLiteral("宋体"));
    QCOMPARE(values.Font.Size(), 16);
    QCOMPARE(values.Font.Color, clYellow);
    QCOMPARE(values.SetTime, OnAnchorDay(90));
    QCOMPARE(values.Language, QStringLiteral("简体中文"));

    SaveConfigFile(Path(), values);
    QCOMPARE(Read(), before);
#ifdef Q_OS_UNIX
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(Path()).constData(), &after), 0);
    QCOMPARE(after.st_ino, original.st_ino); // not even replaced by the same bytes
#endif

    values.Language = QStringLiteral("繁體中文");
    SaveConfigFile(Path(), values);
    QCOMPARE(Read(), FileOf(SettingsLines(QStringLiteral("繁體中文")), form));
    QCOMPARE(FilesIn(m_dir->path()), QStringList{"config.ini"});
    ConfigValues again = Blank();
    LoadConfigFile(Path(), again);
    QCOMPARE(again.Language, QStringLiteral("繁體中文"));
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// A relative XDG_CONFIG_HOME is no path, and neither is a relative or missing HOME: the program
// never writes under the folder it was started in, nor at the root.
void TestConfig::userFolderFollowsTheXdgRules_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QByteArray>("xdg");  // null: unset
    QTest::addColumn<QByteArray>("home"); // null: unset
    QTest::addColumn<QString>("base");
    const QString account =
        QFile::decodeName(getpwuid(getuid())->pw_dir) + QStringLiteral("/.config");
    QTest::newRow("absolute XDG_CONFIG_HOME") << QByteArray("/x/conf") << QByteArray("/h") << QStringLiteral("/x/conf");
    QTest::newRow("relative XDG_CONFIG_HOME is ignored") << QByteArray("conf") << QByteArray("/h") << QStringLiteral("/h/.config");
    QTest::newRow("empty XDG_CONFIG_HOME") << QByteArray("") << QByteArray("/h") << QStringLiteral("/h/.config");
    QTest::newRow("relative HOME: the account's home") << QByteArray() << QByteArray("h") << account;
    QTest::newRow("no HOME: the account's home") << QByteArray("conf") << QByteArray() << account;
    // clang-format on
}

void TestConfig::userFolderFollowsTheXdgRules() {
    QFETCH(QByteArray, xdg);
    QFETCH(QByteArray, home);
    QFETCH(QString, base);
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME"), savedHome = qgetenv("HOME");
    const auto set = [](const char *name, const QByteArray &value) {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    };
    set("XDG_CONFIG_HOME", xdg);
    set("HOME", home);
    const QString folder = UserConfigFolder();
    set("XDG_CONFIG_HOME", savedXdg);
    set("HOME", savedHome);
    QCOMPARE(folder,
             QDir::cleanPath(base + QLatin1Char('/') + QCoreApplication::applicationName()));
}
#endif

// Copies in one folder, each with a change still to save, ended together (as at logout): each
// reads the file anew and writes back only its own change, one after another.
void TestConfig::copiesSavingTogetherKeepEveryChange() {
    const QStringList settings{QStringLiteral("Top"), QStringLiteral("Left"),
                               QStringLiteral("Color")};
    for (int round = 1; round <= 20; ++round) {
        std::array<QProcess, 3> copies;
        for (int i = 0; i < 3; ++i)
            QVERIFY(StartCopy(
                copies[i],
                {QStringLiteral("save"), Path(), settings[i], QString::number(round * 10 + i)},
                "ready"));
        for (QProcess &copy : copies)
            copy.write("go\n");
        for (QProcess &copy : copies)
            QVERIFY(copy.waitForBytesWritten());
        for (QProcess &copy : copies) {
            QVERIFY(copy.waitForFinished());
            QCOMPARE(copy.exitCode(), 0);
        }
        ConfigValues saved = Blank();
        LoadConfigFile(Path(), saved);
        QCOMPARE(saved.Top, round * 10);
        QCOMPARE(saved.Left, round * 10 + 1);
        QCOMPARE(saved.BackColor, round * 10 + 2);
    }
}

// A copy saving holds the folder's lock: its temporary file is not taken from it. Killed while
// holding it, it stops nobody: its leftovers go, and saves go on.
void TestConfig::aCopyKilledHoldingTheLockBlocksNoOne() {
    const QString stray = m_dir->filePath(QStringLiteral("config.ini.countdown-timer-aB3xY9.tmp"));
    QVERIFY(QFile(stray).open(QIODevice::WriteOnly));
    QProcess holder;
    QVERIFY(StartCopy(holder, {QStringLiteral("hold"), Path()}, "held"));
    RemoveLeftTemporaries(Path());
    QVERIFY(QFile::exists(stray)); // the running copy may be writing it
    holder.kill();
    QVERIFY(holder.waitForFinished());
    QVERIFY(QFile::exists(m_dir->filePath(ProfileLock::fileName())));
    RemoveLeftTemporaries(Path());
    QVERIFY(!QFile::exists(stray));
    ConfigValues values = Blank();
    values.Top = 5;
    SaveConfigFile(Path(), values);
    ConfigValues saved = Blank();
    LoadConfigFile(Path(), saved);
    QCOMPARE(saved.Top, 5);
    QCOMPARE(FilesIn(m_dir->path()), QStringList{QStringLiteral("config.ini")});
}

QTEST_APPLESS_MAIN(TestConfig)
#include "test_config.moc"

// SPDX-License-Identifier: MIT
#include "settings/Config.h"
#include "settings/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A fresh set of values as the main window holds them before the load.
TConfigValues Blank() {
    TConfigValues values;
    values.Font = TFont(96);
    values.Font.Name = QStringLiteral("New Font Face");
    return values;
}

} // namespace

class TestConfig : public QObject {
    Q_OBJECT
private slots:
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
    void cutsLongFaceNamesBetweenCharacters_data();
    void cutsLongFaceNamesBetweenCharacters();
    void keepsWhatTheUserWroteByHand();
    void failedSaveRaisesAndKeepsTheOldFile();

private:
    QString Path() const { return m_dir->filePath(QStringLiteral("config.ini")); }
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
    TConfigValues values = Blank();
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
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("setTime");
    QTest::addColumn<QString>("language");
    QTest::addColumn<TColor>("backColor");
    QTest::addColumn<int>("charset");
    QTest::newRow("h:mm:ss") << QByteArray("[Time]\nSetTime=1:02:03\n") << 3723 << "简体中文"
                             << clBlack << 134;
    QTest::newRow("h:mm") << QByteArray("[Time]\nSetTime=5:30\n") << 19800 << "简体中文" << clBlack
                          << 134;
    QTest::newRow("empty start time is zero")
        << QByteArray("[Time]\nSetTime=\n") << 0 << "简体中文" << clBlack << 134;
    QTest::newRow("empty language")
        << QByteArray("[Language]\nSelect=\n") << 6 << "" << clBlack << 134;
    QTest::newRow("hex colour") << QByteArray("[Backgound]\nColor=0xFF\n") << 6 << "简体中文"
                                << clRed << 134;
    QTest::newRow("charset low eight bits")
        << QByteArray("[Font]\nCharset=390\n") << 6 << "简体中文" << clBlack << 134;
    QTest::newRow("names ignore case")
        << QByteArray("[time]\nsettime=00:01:30\n[LANGUAGE]\nSELECT=English\n") << 90 << "English"
        << clBlack << 134;
}

void TestConfig::loadsEachKey() {
    QFETCH(QByteArray, file);
    QFETCH(int, setTime);
    QFETCH(QString, language);
    QFETCH(TColor, backColor);
    QFETCH(int, charset);
    Write(file);
    TConfigValues values = Blank();
    LoadConfigFile(Path(), values);
    QCOMPARE(values.SetTime, OnAnchorDay(setTime));
    QCOMPARE(values.Language, language);
    QCOMPARE(values.BackColor, backColor);
    QCOMPARE(values.Font.Charset, charset);
}

// 25:00:00 is no time of day: the start time falls back to its default and the keys after it
// (the language) still load, so nothing the user chose is overwritten at exit.
void TestConfig::badStartTimeSpoilsOnlyItself() {
    Write("[Time]\r\nSetTime=25:00:00\r\n[Language]\r\nSelect=English\r\n");
    TConfigValues values = Blank();
    LoadConfigFile(Path(), values);
    QCOMPARE(values.SetTime, OnAnchorDay(6));
    QCOMPARE(values.Language, QStringLiteral("English"));
}

void TestConfig::firstRunWritesEveryKeyInOrder() {
    TConfigValues values = Blank();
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
    TConfigValues chosen = Blank();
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

    TConfigValues loaded = Blank();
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
    TConfigValues values = Blank();
    LoadConfigFile(Path(), values);
    QCOMPARE(values.Font.Size(), 16);
    QCOMPARE(values.Font.Height(), -21);

    values.Font.SetHeight(-14);
    SaveConfigFile(Path(), values);
    QVERIFY(Read().contains("\nHeight=-14\n"));
    QVERIFY(Read().contains("\nSize=11\n")); // 10.5 points rounds away from zero
    TConfigValues next = Blank();
    LoadConfigFile(Path(), next);
    QCOMPARE(next.Font.Height(), -15);
}

void TestConfig::cutsLongFaceNamesBetweenCharacters_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cut");
    QTest::newRow("short") << "Tahoma"
                           << "Tahoma";
    QTest::newRow("31 bytes kept")
        << QString(31, QLatin1Char('A')) << QString(31, QLatin1Char('A'));
    QTest::newRow("40 ASCII") << QString(40, QLatin1Char('A')) << QString(31, QLatin1Char('A'));
    // Two bytes per Chinese character: 15 fit, the 16th would be cut in half.
    QTest::newRow("Chinese") << QString(20, QChar(0x6977)) << QString(15, QChar(0x6977));
    QTest::newRow("odd byte left over") << QStringLiteral("A") + QString(20, QChar(0x6977))
                                        << QStringLiteral("A") + QString(15, QChar(0x6977));
}

void TestConfig::cutsLongFaceNamesBetweenCharacters() {
    QFETCH(QString, name);
    QFETCH(QString, cut);
    QCOMPARE(CutFaceName(name), cut);
    Write("[Font]\nName=" + name.toUtf8() + "\n");
    TConfigValues values = Blank();
    LoadConfigFile(Path(), values);
    QCOMPARE(values.Font.Name, cut);
}

void TestConfig::keepsWhatTheUserWroteByHand() {
    Write("; my timer\n[Position]\nTop=7\nLeft=8\n\n[Extra]\nMine=yes\n");
    TConfigValues values = Blank();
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
    QVERIFY_THROWS_EXCEPTION(TIniWriteError, SaveConfigFile(impossible, Blank()));
    QCOMPARE(Read(), QByteArray("[Position]\nTop=1\n"));
}

QTEST_APPLESS_MAIN(TestConfig)
#include "test_config.moc"

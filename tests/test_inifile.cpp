// SPDX-License-Identifier: MIT
#include "settings/FileReplace.h"
#include "settings/Gb18030.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// The size is passed in because a plain literal would end at its first NUL. "[S]\n\0x\nk=1\n"
// counts 11 bytes, where the constructor without a size would keep 4. A caller that edits such a
// literal must recount its size.
QByteArray Bytes(const char *text, qsizetype size) {
    return QByteArray(text, size);
}

// QVERIFY and QCOMPARE return only from this helper, so on a failure the calling test is marked
// failed but still runs on. An existing file is truncated. The file closes on return, so its bytes
// are on disk before a TIniFile opens the path.
void WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A UTF-16 file with its mark.
QByteArray Utf16(QStringView text, bool bigEndian = false) {
    // The mark is given as raw bytes, not as U+FEFF through the loop, and an empty text yields a
    // file of the mark alone.
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        // Each 16-bit unit is split by hand, so the result does not depend on the byte order of
        // the machine: 中 (U+4E2D) becomes 2D 4E in little-endian and 4E 2D in big-endian. An emoji
        // is two units in a QStringView and comes out as its surrogate pair.
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

// A file that cannot be opened gives the same empty array as an empty file, so tests that care
// whether a file exists ask QFile::exists as well.
QByteArray ReadBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Tests TIniFile, and the clean-up of temporary files, on real files: a test writes exact bytes,
// reads or changes them through TIniFile, then compares the whole file byte for byte. Comparing
// everything, not just the changed value, is what shows that comments, odd lines, encodings and
// line breaks survive a save. WriteString and WriteInteger take a change, UpdateFile puts it on
// disk, and both steps can raise IniWriteError, so the failure tests pin down which of the two
// refuses.
class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again for each data row, so no row sees
    // files left by another.
    void init();
    // Qt Test pairs a slot with its _data slot by name and runs the _data slot first. Renaming one
    // without the other leaves the test without its rows.
    void readString_data();
    void readString();
    void readMissingOrUnreadableFile();
    void readInteger_data();
    void readInteger();
    void readSections();
    void writeString_data();
    void writeString();
    void writeInteger();
    void unchangedValuesLeaveTheFileAlone();
    void writesNeverPushAFileOverTheCap();
    void writeKeepsPermissions();
    void writeRefusesForgingText_data();
    void writeRefusesForgingText();
    void writeFailureLeavesFileAsItWas();
    void writeIntoReadOnlyFolder();
    void temporariesLeftByAKilledSaveAreRemoved_data();
    void temporariesLeftByAKilledSaveAreRemoved();
#ifdef Q_OS_UNIX
    void temporariesBesideALinksTargetAreRemoved();
#endif
    void hostileFiles_data();
    void hostileFiles();
#ifdef Q_OS_UNIX
    void pipeInPlaceOfTheFile();
#endif

private:
    // Joins the name to the folder of the current row and creates nothing. The name may hold a
    // subfolder, as in "plain/x.ini", and the result is valid only until the next init().
    QString Path(const QString &name = QStringLiteral("test.ini")) const {
        return m_dir->filePath(name);
    }

    // Owns the folder of the running row. Assigning a new one deletes the old folder with
    // everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure here keeps the test function from running, so no test works on a folder that was
    // never made.
    QVERIFY(m_dir->isValid());
}

// Each row gives a file's bytes, the names asked for, a default and the text that must come back.
// The rows set the reading rules: names match without regard to ASCII case, the first match wins,
// and blanks and one pair of quotes are stripped.
void TestIniFile::readString_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<QString>("expected");

    // No file in these rows holds this text, so a row that expects it proves that the key was not
    // found, rather than found empty.
    const QString d = QStringLiteral("dflt");
    QTest::newRow("plain") << QByteArray("[S]\nk=abc\n") << "S" << "k" << d << "abc";
    QTest::newRow("blanks around name and value") << QByteArray("[S]\n \tk \t= \tabc  \t\n") << "S" << "k" << d << "abc";
    QTest::newRow("blanks inside kept") << QByteArray("[S]\nk=a  b\n") << "S" << "k" << d << "a  b";
    QTest::newRow("single quotes keep blanks") << QByteArray("[S]\nk='A  '\n") << "S" << "k" << d << "A  ";
    // The order matters: outer blanks go first, then one pair of matching quotes, and what was
    // inside stays as it is. Trimming again after removing the quotes would turn " B " into "B".
    QTest::newRow("double quotes keep blanks") << QByteArray("[S]\nk=  \" B \"  \n") << "S" << "k" << d << " B ";
    QTest::newRow("one pair of quotes only") << QByteArray("[S]\nk=''x''\n") << "S" << "k" << d << "'x'";
    QTest::newRow("mismatched quotes kept") << QByteArray("[S]\nk='x\"\n") << "S" << "k" << d << "'x\"";
    QTest::newRow("lone quote kept") << QByteArray("[S]\nk='\n") << "S" << "k" << d << "'";
    // A key that is there with nothing in it reads as empty text, not as the default. The next two
    // rows hold the same for a bare "k=" and for blanks.
    QTest::newRow("empty quotes") << QByteArray("[S]\nk=\"\"\n") << "S" << "k" << d << "";
    QTest::newRow("empty value") << QByteArray("[S]\nk=\n") << "S" << "k" << d << "";
    QTest::newRow("blank value") << QByteArray("[S]\nk=  \t\n") << "S" << "k" << d << "";
    QTest::newRow("value holds '='") << QByteArray("[S]\nk=a=b\n") << "S" << "k" << d << "a=b";
    QTest::newRow("ASCII case ignored") << QByteArray("[Main]\nFontName=x\n") << "MAIN" << "fontname" << d << "x";
    // The file holds Ä (C3 84) and the test asks for ä (C3 A4). Only A to Z fold, so the section
    // is not found and the default comes back.
    QTest::newRow("non-ASCII case kept") << QByteArray("[\xC3\x84]\nk=1\n") << QString::fromUtf8("\xC3\xA4") << "k" << d << d;
    QTest::newRow("non-ASCII exact") << QByteArray("[\xC3\x84]\n\xC3\x84=1\n") << QString::fromUtf8("\xC3\x84") << QString::fromUtf8("\xC3\x84") << d << "1";
    // The name is what stands between the brackets, trimmed. Text after the "]" is ignored.
    QTest::newRow("blanks around section name") << QByteArray("  [ S ]  ; note\nk=1\n") << "S" << "k" << d << "1";
    QTest::newRow("blanks around asked names") << QByteArray("[S]\nk=1\n") << " S " << "\tk " << d << "1";
    QTest::newRow("CRLF") << QByteArray("[S]\r\nk=v\r\n") << "S" << "k" << d << "v";
    QTest::newRow("last line without break") << QByteArray("[S]\nk=v") << "S" << "k" << d << "v";
    QTest::newRow("first key wins") << QByteArray("[S]\nk=1\nK=2\n") << "S" << "k" << d << "1";
    // [s] is the same section as [S] under the ASCII rule, and the second one is not merged into
    // the first. Writing must follow the same rule, or it would change a line that is never read.
    QTest::newRow("first section wins") << QByteArray("[S]\nk=1\n[s]\nk=2\n") << "S" << "k" << d << "1";
    QTest::newRow("comments are no keys") << QByteArray("[S]\n;k=1\n  # k=2\nk=3\n") << "S" << "k" << d << "3";
    QTest::newRow("line without '=' is no key") << QByteArray("[S]\nk\nk=1\n") << "S" << "k" << d << "1";
    QTest::newRow("key of another section") << QByteArray("[A]\nk=1\n[B]\nj=2\n") << "B" << "k" << d << d;
    QTest::newRow("key before any section") << QByteArray("k=1\n[S]\n") << "S" << "k" << d << d;
    QTest::newRow("missing section") << QByteArray("[A]\nk=1\n") << "S" << "k" << d << d;
    // A default is trimmed at its end only: "Font " gives "Font", while the next row's " Font  "
    // gives " Font" with its leading space.
    QTest::newRow("default loses trailing spaces") << QByteArray("[S]\n") << "S" << "k" << "Font " << "Font";
    QTest::newRow("default keeps leading spaces") << QByteArray("[S]\n") << "S" << "k" << " Font  " << " Font";
    QTest::newRow("UTF-8") << QByteArray("[S]\nk=\xE4\xB8\xAD\xE6\x96\x87\n") << "S" << "k" << d << QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87");
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF[S]\r\nk=v\r\n") << "S" << "k" << d << "v";
    // D6 D0 and CE C4 are 中 and 文. Neither pair is valid UTF-8, since D0 and C4 are not
    // continuation bytes, and that tells the two encodings apart.
    QTest::newRow("GB18030") << QByteArray("[\xD6\xD0]\r\nk=\xD6\xD0\xCE\xC4\r\n") << QString::fromUtf8("\xE4\xB8\xAD") << "k" << d << QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87");
    // The encoding is judged line by line: the comment is GBK and the value is UTF-8. Judging the
    // file as a whole would garble one of them.
    QTest::newRow("UTF-8 beside a GBK line") << QByteArray("; \xCE\xD2\xB5\xC4\r\n[S]\r\nk=\xE7\xAE\x80\xE4\xBD\x93\r\n") << "S" << "k" << d << QStringLiteral("简体");
    QTest::newRow("GBK beside UTF-8 lines") << QByteArray("[\xE4\xB8\xAD]\r\nk=\xBC\xF2\xCC\xE5\r\n") << QStringLiteral("中") << "k" << d << QStringLiteral("简体");
    // The three mark bytes must be set aside before the first line is decoded. Left in, they would
    // stand before the "[" and the section would not be found.
    QTest::newRow("a mark before GBK") << QByteArray("\xEF\xBB\xBF[\xD6\xD0]\r\nk=v\r\n") << QStringLiteral("中") << "k" << d << "v";
    QTest::newRow("CR only") << QByteArray("[A]\rj=1\r[S]\rk=v\r") << "S" << "k" << d << "v";
    // Three kinds of line end in one file: CR after [S], CRLF after k=v and LF after j=w. If a
    // lone CR did not count, the first line would be "[S]\rk=v" and the header would run into a
    // key.
    QTest::newRow("a lone CR ends a line") << QByteArray("[S]\rk=v\r\nj=w\n") << "S" << "j" << d << "w";
    QTest::newRow("UTF-16LE") << Utf16(u"[S]\r\nk=中文\r\n") << "S" << "k" << d << QStringLiteral("中文");
    QTest::newRow("UTF-16BE") << Utf16(u"[S]\rk=中文", true) << "S" << "k" << d << QStringLiteral("中文");
    // In little-endian U+0A0D is stored as 0D 0A and U+0D0A as 0A 0D. A search for line ends on
    // bytes would cut the value inside these characters, so lines must be split after decoding or
    // by units.
    QTest::newRow("UTF-16 line ends are 16-bit units") << Utf16(u"[S]\r\nk=\u0A0D\u0D0A\r\n") << "S" << "k" << d << QStringView(u"\u0A0D\u0D0A").toString();
    // clang-format on
}

void TestIniFile::readString() {
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    QFETCH(QString, expected);
    WriteBytes(Path(), file);
    QCOMPARE(TIniFile(Path()).ReadString(section, key, defaultValue), expected);
}

void TestIniFile::readMissingOrUnreadableFile() {
    TIniFile missing(Path());
    // The default loses its trailing space even when there is no file, just as when the key is
    // missing.
    QCOMPARE(missing.ReadString("S", "k", "Font "), QString("Font"));
    QCOMPARE(missing.ReadInteger("S", "k", 9), 9);
    TIniFile folder(m_dir->path()); // a folder, not a file
    QCOMPARE(folder.ReadString("S", "k", "d"), QString("d"));
    // The list starts filled to show that ReadSections clears it even when nothing can be read.
    QStringList sections{"junk"};
    folder.ReadSections(sections);
    QVERIFY(sections.isEmpty());
    // The device never reports an end, so reading until the end would hang or use up memory.
    // Systems without it pass over the check.
    if (QFile::exists("/dev/zero")) // endless bytes: not a profile
        QCOMPARE(TIniFile("/dev/zero").ReadString("S", "k", "d"), QString("d"));
}

// Each row gives the text after "k=" and the number it must read as. A number that does not fit is
// clamped to the int range, while text that is not wholly a number gives the default.
void TestIniFile::readInteger_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");

    // No row that parses expects 7, so 7 always means the text was refused. readInteger() passes
    // the same 7 as a literal, and the two must stay equal.
    const int d = 7; // the default
    QTest::newRow("decimal") << "31" << 31;
    QTest::newRow("zero") << "0" << 0;
    // Leading zeros do not make the number octal: read as octal, 00012 would be 10.
    QTest::newRow("leading zeros") << "00012" << 12;
    QTest::newRow("plus") << "+5" << 5;
    QTest::newRow("minus") << "-5" << -5;
    // The quotes keep the blanks, which would otherwise be trimmed before the number is looked at.
    // Leading blanks are then skipped, but a trailing one, as in '5 ' below, makes the text no
    // number.
    QTest::newRow("leading blanks in quotes") << "' \t-5'" << -5;
    QTest::newRow("0x") << "0x1F" << 31;
    QTest::newRow("0X") << "0X1f" << 31;
    QTest::newRow("$") << "$1F" << 31;
    QTest::newRow("x") << "x1F" << 31;
    QTest::newRow("X") << "X1F" << 31;
    QTest::newRow("-0x") << "-0x1F" << -31;
    QTest::newRow("+$") << "+$1F" << 31;
    QTest::newRow("-$") << "-$1F" << -31;
    // Up to eight hex digits are taken as a 32-bit pattern, so FFFFFFFF is -1 and not a value
    // above INT_MAX to be clamped.
    QTest::newRow("$FFFFFFFF") << "$FFFFFFFF" << -1;
    QTest::newRow("0x80000000") << "0x80000000" << INT_MIN;
    QTest::newRow("0x7FFFFFFF") << "0x7FFFFFFF" << INT_MAX;
    // 0x80000000 is 2147483648, and its negative is exactly INT_MIN. Negating it as an int would
    // overflow, so the sign has to be applied in a wider or unsigned type.
    QTest::newRow("-0x80000000") << "-0x80000000" << INT_MIN;
    // Twelve digits, of which two count once the zeros are dropped. The limit of eight holds for
    // the digits that are left.
    QTest::newRow("hex leading zeros don't count") << "0x00000000001F" << 31;
    QTest::newRow("int32 max") << "2147483647" << INT_MAX;
    QTest::newRow("int32 min") << "-2147483648" << INT_MIN;
    // With nine digits the value no longer fits 32 bits and is clamped by its sign. Keeping just
    // the low 32 bits would give 0.
    QTest::newRow("9 hex digits") << "0x100000000" << INT_MAX;
    QTest::newRow("9 hex digits, negative") << "-0x100000000" << INT_MIN;
    // INT_MAX + 1 in decimal is clamped, while the same value in hex, 0x80000000, reads as
    // INT_MIN: only hex is taken as a bit pattern.
    QTest::newRow("above int32") << "2147483648" << INT_MAX;
    QTest::newRow("below int32") << "-2147483649" << INT_MIN;
    QTest::newRow("huge") << "99999999999999999999999" << INT_MAX;
    QTest::newRow("huge, negative") << "-99999999999" << INT_MIN;
    // The whole text must be a number. The 12 in front is not used, and the default comes back.
    QTest::newRow("trailing text") << "12abc" << d;
    QTest::newRow("trailing blank in quotes") << "'5 '" << d;
    QTest::newRow("inner blank") << "1 2" << d;
    QTest::newRow("prefix only 0x") << "0x" << d;
    QTest::newRow("prefix only $") << "$" << d;
    QTest::newRow("sign only") << "-" << d;
    QTest::newRow("two signs") << "--5" << d;
    QTest::newRow("sign after prefix") << "0x-5" << d;
    QTest::newRow("blank after sign") << "- 5" << d;
    QTest::newRow("empty") << "" << d;
    QTest::newRow("word") << "abc" << d;
    // QChar::isDigit accepts this character and the fullwidth 3 in the next row, but here only
    // ASCII digits count.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("\xD9\xA3") << d; // Arabic-Indic 3
    QTest::newRow("fullwidth digit") << QString::fromUtf8("\xEF\xBC\x93") << d;
}

void TestIniFile::readInteger() {
    QFETCH(QString, value);
    QFETCH(int, expected);
    WriteBytes(Path(), "[S]\r\nk=" + value.toUtf8() + "\r\n");
    // The names are asked in the other case, "s" and "K" for [S] and k, so each row checks the
    // matching of names too.
    QCOMPARE(TIniFile(Path()).ReadInteger("s", "K", 7), expected);
}

void TestIniFile::readSections() {
    // The key before any section and the commented [X] give no name. "[ b ]" trims to b, a repeat
    // of B, and [A] repeats a. That leaves B, a and C, each in its first spelling and in file
    // order, and [C] counts without a line break.
    WriteBytes(Path(), "k=0\n[B]\n[a]\nk=1\n[ b ]\n[A]\n;[X]\n[C]");
    QStringList sections{"junk"};
    TIniFile(Path()).ReadSections(sections);
    QCOMPARE(sections, QStringList({"B", "a", "C"}));
    TIniFile(Path("missing.ini")).ReadSections(sections);
    QVERIFY(sections.isEmpty());
}

// Each row gives the whole file before and after one write. A value that is already there is
// replaced in its place, a new key goes below the last filled line of its section, and a new
// section goes at the end. A new line copies the file's first line break and the encoding most of
// its lines use.
void TestIniFile::writeString_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QByteArray>("before"); // a null array: no file
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // The section is asked as "a" and the key as "KEY", yet the line keeps "Key = " as the file
    // spells it. The key of the same name in [B] is untouched.
    QTest::newRow("replace keeps key spelling and blanks") << QByteArray("[A]\nx=1\nKey = old\ny=2\n[B]\nkey=b\n") << "a" << "KEY" << "new" << QByteArray("[A]\nx=1\nKey = new\ny=2\n[B]\nkey=b\n");
    QTest::newRow("replace in first of twin sections") << QByteArray("[S]\r\nk=1\r\n[s]\r\nk=2\r\n") << "S" << "k" << "3" << QByteArray("[S]\r\nk=3\r\n[s]\r\nk=2\r\n");
    QTest::newRow("replace with empty value") << QByteArray("[S]\nk=1\n") << "S" << "k" << "" << QByteArray("[S]\nk=\n");
    // A comment counts as a filled line, so k=v goes below "; end of A". The blank lines that part
    // the sections stay where they were, above [B].
    QTest::newRow("append after last filled line, before next section") << QByteArray("[A]\r\nx=1\r\n; end of A\r\n\r\n\r\n[B]\r\ny=2\r\n") << "A" << "k" << "v" << QByteArray("[A]\r\nx=1\r\n; end of A\r\nk=v\r\n\r\n\r\n[B]\r\ny=2\r\n");
    QTest::newRow("append to empty section") << QByteArray("[A]\n[B]\n") << "A" << "k" << "v" << QByteArray("[A]\nk=v\n[B]\n");
    QTest::newRow("append before trailing blank lines") << QByteArray("[A]\nx=1\n\n \t\n") << "A" << "k" << "v" << QByteArray("[A]\nx=1\nk=v\n\n \t\n");
    // A break is added after x=1, or the two keys would run together, but none after k=v: a file
    // that ended without a break still does.
    QTest::newRow("append to last line without break") << QByteArray("[A]\nx=1") << "A" << "k" << "v" << QByteArray("[A]\nx=1\nk=v");
    QTest::newRow("blank names trimmed") << QByteArray("[A]\n") << " A\t" << " k " << "v" << QByteArray("[A]\nk=v\n");
    QTest::newRow("new section at end") << QByteArray("; top\n[A]\nx=1\n") << "B" << "k" << "v" << QByteArray("; top\n[A]\nx=1\n[B]\nk=v\n");
    QTest::newRow("new section, last line without break") << QByteArray("[A]\r\nx=1") << "B" << "k" << "v" << QByteArray("[A]\r\nx=1\r\n[B]\r\nk=v");
    // QByteArray("") is empty but not null, so the file is created with no bytes. There is no
    // break to copy, and CRLF is used.
    QTest::newRow("new section in empty file") << QByteArray("") << "S" << "k" << "v" << QByteArray("[S]\r\nk=v\r\n");
    QTest::newRow("new file") << QByteArray() << "S" << "k" << "v" << QByteArray("[S]\r\nk=v\r\n");
    QTest::newRow("keys before any section untouched") << QByteArray("k=1\n[S]\n") << "S" << "k" << "2" << QByteArray("k=1\n[S]\nk=2\n");
    // The first break is LF, so the new line gets LF although the breaks after it are CRLF. The
    // existing ones are not evened out.
    QTest::newRow("line breaks judged by the first one") << QByteArray("[A]\nx=1\r\ny=2\r\n") << "A" << "k" << "v" << QByteArray("[A]\nx=1\r\ny=2\r\nk=v\n");
    const QByteArray rest = "; comment\r\n# hash\r\norphan = 1\r\n\r\n[Unknown]\r\n  Odd Key  =  "
                            "spaced  \r\nno equals sign\r\n[Main]\r\n\tFont = Arial \r\n";
    QTest::newRow("everything else survives") << rest + "k=old\r\n[main]\r\nk=twin\r\n\r\n" << "MAIN" << "K" << "new" << rest + "k=new\r\n[main]\r\nk=twin\r\n\r\n";
    QTest::newRow("UTF-8 BOM kept") << QByteArray("\xEF\xBB\xBF[S]\r\nk=1\r\n") << "S" << "k" << QString::fromUtf8("\xE4\xB8\xAD") << QByteArray("\xEF\xBB\xBF[S]\r\nk=\xE4\xB8\xAD\r\n");
    QTest::newRow("UTF-8 stays UTF-8") << QByteArray("[S]\nname=\xE4\xB8\xAD\n") << "S" << "k" << QString::fromUtf8("\xE6\x96\x87") << QByteArray("[S]\nname=\xE4\xB8\xAD\nk=\xE6\x96\x87\n");
    // GBK text; the value adds a euro sign (2 bytes) and an emoji (4 bytes) outside GBK. A system
    // whose converter stops at GBK (Wine) writes that one line as UTF-8 rather than lose them.
    const bool wholeGb18030 = DecodeGb18030("\x81\x30\x81\x30") == QChar(0x80);
    // Of the new bytes D6 D0 is 中, A2 E3 the euro sign and 94 39 FC 36 the emoji. The lines that
    // were there keep their bytes in either case.
    QTest::newRow("GB18030 stays GB18030") << QByteArray("; \xD6\xD0\xCE\xC4\r\n[\xD6\xD0]\r\nname=\xCE\xC4\r\n") << QString::fromUtf8("\xE4\xB8\xAD") << "k" << QString::fromUtf8("\xE4\xB8\xAD\xE2\x82\xAC\xF0\x9F\x98\x80") << QByteArray("; \xD6\xD0\xCE\xC4\r\n[\xD6\xD0]\r\nname=\xCE\xC4\r\n") +
               (wholeGb18030 ? QByteArray("k=\xD6\xD0\xA2\xE3\x94\x39\xFC\x36\r\n")
                             : QByteArray("k=\xE4\xB8\xAD\xE2\x82\xAC\xF0\x9F\x98\x80\r\n"));
    // Lines that decode in neither encoding must be copied as raw bytes, since decoding and
    // encoding them again would lose them. FF FE is a UTF-16 mark only at the very start, not
    // after the ";" here.
    QTest::newRow("invalid bytes survive") << QByteArray("[S]\n\x81\n;\xFF\xFE\x80\nk=1\n\xFE") << "S" << "k" << "2" << QByteArray("[S]\n\x81\n;\xFF\xFE\x80\nk=2\n\xFE");
    QTest::newRow("NUL bytes survive") << Bytes("[S]\n\0x\nk=1\n", 11) << "S" << "k" << "2" << Bytes("[S]\n\0x\nk=2\n", 11);
    QTest::newRow("CR only: a new key takes CR") << QByteArray("[A]\rx=1\r[B]\r") << "A" << "k" << "v" << QByteArray("[A]\rx=1\rk=v\r[B]\r");
    QTest::newRow("a lone CR ends a line") << QByteArray("[A]\rk=1\r\n") << "A" << "k" << "2" << QByteArray("[A]\rk=2\r\n");
    // Two lines are GBK (CE D2 and CE C4) and one is UTF-8 (E4 B8 AD), so 中 is written as D6 D0.
    // Lines of pure ASCII fit both encodings and do not count: if [S] counted as UTF-8, this would
    // be a tie.
    QTest::newRow("mostly GBK: a new line is GBK") << QByteArray("; \xCE\xD2\r\n[S]\r\nname=\xCE\xC4\r\nother=\xE4\xB8\xAD\r\n") << "S" << "k" << QStringLiteral("中") << QByteArray("; \xCE\xD2\r\n[S]\r\nname=\xCE\xC4\r\nother=\xE4\xB8\xAD\r\n"
                      "k=\xD6\xD0\r\n");
    // One GBK line stands against one UTF-8 line. The replaced line changes its encoding with its
    // value, from CE C4 to E4 B8 AD.
    QTest::newRow("a tie: a new line is UTF-8") << QByteArray("[S]\r\nname=\xCE\xC4\r\nother=\xE4\xB8\xAD\r\n") << "S" << "name" << QStringLiteral("中") << QByteArray("[S]\r\nname=\xE4\xB8\xAD\r\nother=\xE4\xB8\xAD\r\n");
    // "盲" in GBK is C3 A4, which is UTF-8 for "ä": it would read back as another text.
    QTest::newRow("GBK that reads as UTF-8 is written as UTF-8") << QByteArray("[S]\r\nname=\xCE\xC4\r\n") << "S" << "k" << QStringLiteral("盲") << QByteArray("[S]\r\nname=\xCE\xC4\r\nk=\xE7\x9B\xB2\r\n");
    QTest::newRow("a mark before GBK: the first section is found") << QByteArray("\xEF\xBB\xBF[\xD6\xD0]\r\nk=1\r\n") << QStringLiteral("中") << "k" << "2" << QByteArray("\xEF\xBB\xBF[\xD6\xD0]\r\nk=2\r\n");
    QTest::newRow("UTF-16LE: replaced in UTF-16") << Utf16(u"[S]\r\nk=1\r\n") << "S" << "k" << QStringLiteral("中") << Utf16(u"[S]\r\nk=中\r\n");
    // The file has no last line break, so one is put before [T] and none after k=v. Inserted
    // breaks are 16-bit units in the file's byte order too.
    QTest::newRow("UTF-16BE: a new section in UTF-16") << Utf16(u"[S]\nk=1", true) << "T" << "k" << "v" << Utf16(u"[S]\nk=1\n[T]\nk=v", true);
    // The mark alone sets the encoding even though there is no text, and CRLF is used as in an
    // empty file.
    QTest::newRow("UTF-16 mark alone") << QByteArray("\xFF\xFE") << "S" << "k" << "v" << Utf16(u"[S]\r\nk=v\r\n");
    QTest::newRow("the same value, quoted in the file, stays") << QByteArray("[S]\nk = 'a b'\n") << "S" << "k" << "a b" << QByteArray("[S]\nk = 'a b'\n");
    // clang-format on
}

// Runs one write and one save for each row. The value is then read back through the same object,
// which must agree with the file just written.
void TestIniFile::writeString() {
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    // A null array means that no file exists and an empty one means a file of no bytes. isEmpty()
    // would mix up these two cases.
    if (!before.isNull())
        WriteBytes(Path(), before);
    TIniFile ini(Path());
    ini.WriteString(section, key, value);
    ini.UpdateFile();
    QCOMPARE(ReadBytes(Path()), after);
    QCOMPARE(ini.ReadString(section, key, "?"), value);
    // The temporary file of the atomic write is gone.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"test.ini"});
}

void TestIniFile::writeInteger() {
    WriteBytes(Path(), "[S]\n");
    TIniFile ini(Path());
    ini.WriteInteger("S", "k", -42);
    // INT_MIN has no positive counterpart in an int, so code that negates first and then prints
    // the digits would fail here. Both new keys are saved by one UpdateFile, in the order they
    // were written.
    ini.WriteInteger("S", "j", INT_MIN);
    ini.UpdateFile();
    QCOMPARE(ReadBytes(Path()), QByteArray("[S]\nk=-42\nj=-2147483648\n"));
    QCOMPARE(ini.ReadInteger("S", "k", 0), -42);
    QCOMPARE(ini.ReadInteger("S", "j", 0), INT_MIN);
}

// Values the file already holds, however spelled, leave it as it is: not even replaced.
void TestIniFile::unchangedValuesLeaveTheFileAlone() {
    // Each value is spelled otherwise than TIniFile would write it: 'v' is v, $1F is 31 and -0x1
    // is -1. A write therefore has to compare what the text reads as, not its bytes.
    const QByteArray before = "[S]\r\nk = 'v'\r\nn=$1F\r\nm=-0x1\r\n";
    WriteBytes(Path(), before);
#ifdef Q_OS_UNIX
    // Equal bytes cannot show whether the file was rewritten. A save that puts a new file in place
    // changes the inode number, so an unchanged number proves that nothing was replaced.
    struct stat original {};
    QCOMPARE(::stat(QFile::encodeName(Path()).constData(), &original), 0);
#endif
    TIniFile ini(Path());
    ini.WriteString("s", "K", "v");
    ini.WriteInteger("S", "n", 31);
    ini.WriteInteger("S", "m", -1);
    ini.UpdateFile();
    QCOMPARE(ReadBytes(Path()), before);
#ifdef Q_OS_UNIX
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(Path()).constData(), &after), 0);
    QCOMPARE(after.st_ino, original.st_ino); // not replaced by a copy of itself
#endif
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"test.ini"});

    TIniFile missing(Path("missing.ini"));
    QCOMPARE(missing.ReadString("S", "k", "d"), QString("d"));
    // Having read a missing file leaves nothing to save, so UpdateFile must not create an empty
    // one.
    missing.UpdateFile();
    QVERIFY(!QFile::exists(Path("missing.ini")));
}

// A file at the size cap still takes a value of the same length, but never one that would push
// it over, after which it could no longer be read.
void TestIniFile::writesNeverPushAFileOverTheCap() {
    // 8 MiB, 8388608 bytes. The number is repeated here and has to follow the limit of the reader,
    // or the test no longer sits right at the edge.
    const qsizetype cap = 8 * 1024 * 1024;
    QByteArray bytes = "[S]\r\nk=1\r\n; ";
    // The text so far is 12 bytes and the closing CRLF 2, so a filler of 8388594 brings the file
    // to the cap exactly. It sits in a comment, which leaves k as the only key.
    bytes += QByteArray(cap - bytes.size() - 2, 'x') + "\r\n";
    QCOMPARE(bytes.size(), cap);
    WriteBytes(Path(), bytes);
    TIniFile ini(Path());
    QCOMPARE(ini.ReadInteger("S", "k", 0), 1);
    ini.WriteInteger("S", "k", 2);
    ini.UpdateFile();
    // Index 7 is the digit: "[S]" and CRLF take 0 to 4, and "k=" takes 5 and 6.
    bytes[7] = '2';
    QVERIFY(ReadBytes(Path()) == bytes);
    // One digit more makes the file 8388609 bytes. The write itself is accepted and the save
    // refuses, because only then is the full size settled.
    ini.WriteInteger("S", "k", 22);
    QVERIFY_THROWS_EXCEPTION(IniWriteError, ini.UpdateFile());
    QVERIFY(ReadBytes(Path()) == bytes);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"test.ini"});
}

void TestIniFile::writeKeepsPermissions() {
#ifndef Q_OS_UNIX
    QSKIP("Windows files carry no permission bits of this kind");
#endif
    WriteBytes(Path(), "[S]\n");
    // Mode 0640 differs from the 0600 of a fresh temporary file and from the 0644 of the usual
    // umask, so it can only come out right if the save copies it from the old file.
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(Path(), permissions));
    TIniFile ini(Path());
    ini.WriteString("S", "k", "v");
    ini.UpdateFile();
    // permissions() also reports what the current user may do, which setPermissions was not asked
    // for. Without the mask the comparison would fail on these extra bits.
    const auto user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser; // mirrors the owner bits
    QCOMPARE(QFile::permissions(Path()) & ~user, permissions);
}

// Written as they stand, these texts would read back as something else: another section, another
// key or a comment. Each must be refused, not cleaned up and written.
void TestIniFile::writeRefusesForgingText_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // As plain text this would become the three lines "k=1", "[X]" and "k=2", adding a section
    // that nobody asked for.
    QTest::newRow("LF in value") << "S" << "k" << "1\n[X]\nk=2";
    QTest::newRow("CR in value") << "S" << "k" << "1\rx=2";
    QTest::newRow("LF in key") << "S" << "a=1\nk" << "v";
    // A break at the end is refused as well, although a space or tab there would just be trimmed.
    QTest::newRow("CR in key") << "S" << "k\r" << "v";
    QTest::newRow("LF in section") << "S]\n[T" << "k" << "v";
    QTest::newRow("CR in section") << "S\r" << "k" << "v";
    // The header would be "[S] x]", which ends at the first "]" and reads as section S.
    QTest::newRow("']' in section") << "S] x" << "k" << "v";
    // The line "a=b=v" splits at its first "=", so it would read back as key a with value b=v.
    QTest::newRow("'=' in key") << "S" << "a=b" << "v";
    // The key is judged after trimming: "[T]=v" would be read as the header of a section T.
    QTest::newRow("key reads as header") << "S" << " [T]" << "v";
    QTest::newRow("key reads as comment") << "S" << ";k" << "v";
    QTest::newRow("key reads as # comment") << "S" << "#k" << "v";
    // Blanks alone trim to an empty key, which could not be found again.
    QTest::newRow("empty key") << "S" << " " << "v";
    // clang-format on
}

void TestIniFile::writeRefusesForgingText() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QByteArray before = "[S]\r\nk=1\r\n";
    WriteBytes(Path(), before);
    // The refusal comes from WriteString itself, before any UpdateFile, so neither an existing
    // file nor, below, a missing one is touched.
    QVERIFY_THROWS_EXCEPTION(IniWriteError, TIniFile(Path()).WriteString(section, key, value));
    QCOMPARE(ReadBytes(Path()), before);
    QVERIFY_THROWS_EXCEPTION(IniWriteError,
                             TIniFile(Path("new.ini")).WriteString(section, key, value));
    QVERIFY(!QFile::exists(Path("new.ini")));
}

void TestIniFile::writeFailureLeavesFileAsItWas() {
    // Root ignores permissions, so make the paths impossible instead.
    WriteBytes(Path("plain"), "[S]\n");
    // "plain" is a file, so no folder can hold x.ini and even root cannot create it. WriteString
    // still accepts the value, and the error comes at the save.
    TIniFile below(Path("plain/x.ini"));
    below.WriteString("S", "k", "v");
    QVERIFY_THROWS_EXCEPTION(IniWriteError, below.UpdateFile());
    QCOMPARE(ReadBytes(Path("plain")), QByteArray("[S]\n"));

    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    // A folder in the file's place is refused already by WriteString, since there is something at
    // the path that could not be read.
    QVERIFY_THROWS_EXCEPTION(IniWriteError, TIniFile(Path("folder")).WriteString("S", "k", "v"));
    QVERIFY(QFileInfo(Path("folder")).isDir());

    // Too large to be a profile: reads as empty, and a write refuses rather than drops it.
    const QByteArray huge = "[S]\nk=1\n" + QByteArray(9 * 1024 * 1024, 'x');
    // 9 MiB is above the 8 MiB cap. Were the unread file treated as a missing one, a save would
    // replace all of it with a single key.
    WriteBytes(Path(), huge);
    TIniFile ini(Path());
    QCOMPARE(ini.ReadString("S", "k", "d"), QString("d"));
    QVERIFY_THROWS_EXCEPTION(IniWriteError, ini.WriteString("S", "k", "2"));
    QVERIFY(ReadBytes(Path()) == huge);
}

void TestIniFile::temporariesLeftByAKilledSaveAreRemoved_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    // What the program's own saves leave when killed in the middle.
    QTest::newRow("own") << "config.ini.countdown-timer-aB3xY9.tmp" << true;
    // A name counts as the program's own when it is the full file name, ".countdown-timer-",
    // exactly six ASCII letters or digits, and ".tmp". The rows below miss by one thing each, such
    // as five or seven characters, or more text before or after.
    QTest::newRow("own, digits") << "config.ini.countdown-timer-000000.tmp" << true;
    QTest::newRow("own, language") << "language.ini.countdown-timer-Zz09aQ.tmp" << true;
    // What a user, or another program, may have named so: never touched.
    for (const char *name :
         {"config.ini", "config.ini.backup", "config.ini.2026ok", "config.ini.aB3xY9",
          "config.ini.000000", "language.ini.before", "language.ini.aB3xY9", "config.ini.bak",
          "myconfig.ini.countdown-timer-aB3xY9.tmp", "config.ini.countdown-timer-aB3xY.tmp",
          "config.ini.countdown-timer-aB3xY9z.tmp", "config.ini.countdown-timer-aB3xY9.tmp.bak",
          "config.ini.countdown-timer-aB3xY9", "countdown-timer-aB3xY9.tmp"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
}

void TestIniFile::temporariesLeftByAKilledSaveAreRemoved() {
    QFETCH(QString, name);
    QFETCH(bool, removed);
    // Only the file of this row exists. In the rows marked as removed config.ini and language.ini
    // are both missing, so the clean-up cannot depend on the profile files being there.
    QFile file(Path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Both files at once, as a start clears them: one lock and one look at the folder.
    RemoveLeftTemporaries(
        QStringList{Path(QStringLiteral("config.ini")), Path(QStringLiteral("language.ini"))});
    QCOMPARE(QFile::exists(Path(name)), !removed);
}

#ifdef Q_OS_UNIX
// A profile file that is a link: the save goes to the link's target, its temporary file beside
// the target, and so does the clean-up; the link stays a link.
void TestIniFile::temporariesBesideALinksTargetAreRemoved() {
    // The link and its target lie in different folders, so looking beside the link is not enough
    // to find what a save leaves beside the target.
    QVERIFY(QDir(m_dir->path()).mkdir("real") && QDir(m_dir->path()).mkdir("profile"));
    const QString target = Path("real/config.ini"), link = Path("profile/config.ini");
    WriteBytes(target, "[S]\nk=1\n");
    QVERIFY(QFile::link(target, link));
    // Found only by following the link, as the save does. The other stray lies beside the link and
    // belongs to language.ini, which does not exist.
    const QString stray = Path("real/config.ini.countdown-timer-aB3xY9.tmp");
    WriteBytes(stray, "[S]\nk=");
    const QString beside = Path("profile/language.ini.countdown-timer-Qw3rT7.tmp");
    WriteBytes(beside, "[S]\nk=");
    // Two folders among the files: each is cleared.
    RemoveLeftTemporaries(QStringList{link, Path("profile/language.ini")});
    QVERIFY(!QFile::exists(stray));
    QVERIFY(!QFile::exists(beside));

    TIniFile ini(link);
    ini.WriteString("S", "k", "2");
    ini.UpdateFile();
    // Renaming a new file onto the link's own path would turn the link into a plain file and leave
    // the target with the old value.
    QVERIFY(QFileInfo(link).isSymbolicLink());
    QCOMPARE(ReadBytes(target), QByteArray("[S]\nk=2\n"));
    // Hidden is included so that a leftover whose name begins with a dot would show up too.
    QCOMPARE(QDir(Path("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"config.ini"});
    // System also lists links that lead nowhere, so a broken one left behind would be seen.
    QCOMPARE(QDir(Path("profile")).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{"config.ini"});
}
#endif

// A save creates its temporary file beside the profile and so needs write permission on the
// folder, whatever the file itself allows. When that is denied, the save must raise an error and
// leave the old file whole.
void TestIniFile::writeIntoReadOnlyFolder() {
    const QString folder = Path("locked");
    QVERIFY(QDir(m_dir->path()).mkdir("locked"));
    const QString path = folder + "/test.ini";
    WriteBytes(path, "[S]\nk=1\n");
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Root may create files in spite of the permissions. Trying it tells whether the folder is
    // really locked for this user, and without that the test would fail for root.
    QFile probe(folder + "/probe");
    const bool canCreate = probe.open(QIODevice::WriteOnly);
    if (!canCreate) {
        TIniFile ini(path);
        ini.WriteString("S", "k", "2");
        QVERIFY_THROWS_EXCEPTION(IniWriteError, ini.UpdateFile());
        QCOMPARE(ReadBytes(path), QByteArray("[S]\nk=1\n"));
    }
    // Write permission is given back so that the temporary folder can be deleted with its content.
    // This has to come before the skip.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (canCreate) // QTest::qSkip: QSKIP with one argument upsets clang's -Wpedantic
        QTest::qSkip("Permissions are not enforced for this user (root)", __FILE__, __LINE__);
}

// Files that no editor would write: NUL bytes, noise, very long lines and thousands of sections. A
// readable key among them must still be found, and a write must leave the rest as it was.
void TestIniFile::hostileFiles_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section"); // a key read from it ...
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");         // ... and what it reads ("d" is the default)
    QTest::addColumn<int>("sectionCount");         // -1: not checked
    QTest::addColumn<QStringList>("sectionNames"); // empty: not checked
    QTest::addColumn<QString>("writtenKey");       // empty: nothing written
    QTest::addColumn<QByteArray>("afterWrite");

    // The text is 18 bytes with two NULs, one in a value and one as a whole section name. Neither
    // ends the text, so the value has three characters and the second section is named by one NUL.
    QTest::newRow("NUL in names and values") << Bytes("[S]\nk=a\0b\n[\0]\nj=1\n", 18) << "S" << "k" << QString::fromUtf8("a\0b", 3) << 2 << QStringList({"S", QString(QChar(0))}) << QString() << QByteArray();

    QByteArray noise; // every byte value, over and over, then a readable key
    // 7 is odd, so each run of 256 steps passes through every byte value once. Adding i / 256
    // shifts the next run by one, and the 16384 bytes hold the values at changing places. The
    // first bytes are 00 07 0E, which is no mark.
    for (int i = 0; i < 64 * 256; ++i)
        noise.append(char(i * 7 + i / 256));
    QTest::newRow("every byte value") << noise + "\n[S]\nk=1\n" << "S" << "k" << "1" << -1 << QStringList() << "k" << noise + "\n[S]\nk=2\n";

    const QByteArray longValue(1024 * 1024, 'x');
    // The FF byte makes the long line invalid as UTF-8, so the second row covers a line of this
    // size that needs another way of decoding.
    for (const QByteArray &tail : {QByteArray(), QByteArray("\xFF")})
        QTest::addRow("a 1 MB line%s", tail.isEmpty() ? "" : " that is not UTF-8") << "[S]\nk=" + longValue + tail + "\n[T]\nj=1\n" << "T" << "j" << "1" << 2 << QStringList() << "j" << "[S]\nk=" + longValue + tail + "\n[T]\nj=2\n";
    // A "[" without a "]" makes no header, so a megabyte of them gives no section at all.
    QTest::newRow("1 MB without a line break") << QByteArray(1024 * 1024, '[') << "S" << "k" << "d" << 0 << QStringList() << QString() << QByteArray();

    QByteArray many;
    for (int i = 0; i < 10000; ++i)
        many += "[S" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
    // S9999 is the last section, so the search passes all the others first and the new key lands
    // at the very end of the file.
    QTest::newRow("ten thousand sections") << many << "S9999" << "k" << "9999" << 10000 << QStringList() << "j" << many + "j=2\r\n";
    // Twenty thousand lines, but one section: the name is listed once, and k is read from the
    // first of them.
    QTest::newRow("ten thousand of one name") << QByteArray("[S]\nk=1\n").repeated(10000) << "S" << "k" << "1" << 1 << QStringList{"S"} << QString() << QByteArray();
    // clang-format on
}

void TestIniFile::hostileFiles() {
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(int, sectionCount);
    QFETCH(QStringList, sectionNames);
    QFETCH(QString, writtenKey);
    QFETCH(QByteArray, afterWrite);
    WriteBytes(Path(), file);
    TIniFile ini(Path());
    QCOMPARE(ini.ReadString(section, key, "d"), expected);
    QStringList sections;
    ini.ReadSections(sections);
    if (sectionCount >= 0)
        QCOMPARE(sections.size(), sectionCount);
    if (!sectionNames.isEmpty())
        QCOMPARE(sections, sectionNames);
    // Rows without a key to write end here, and their afterWrite column stays unused.
    if (writtenKey.isEmpty())
        return;
    ini.WriteString(section, writtenKey, "2");
    ini.UpdateFile();
    QVERIFY(ReadBytes(Path()) == afterWrite);
}

#ifdef Q_OS_UNIX
// A pipe in the file's place: reading must not wait for a writer that never comes.
void TestIniFile::pipeInPlaceOfTheFile() {
    const QString pipe = Path(QStringLiteral("pipe.ini"));
    // Opening a pipe for reading normally blocks until some program opens it for writing, and no
    // one does here. If TIniFile opened it that way, the test would hang instead of failing.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QCOMPARE(TIniFile(pipe).ReadString("S", "k", "d"), QString("d"));
    // The write is refused as for a folder, since replacing the pipe with a plain file would
    // destroy it.
    QVERIFY_THROWS_EXCEPTION(IniWriteError, TIniFile(pipe).WriteString("S", "k", "v"));
}
#endif

// Starts a QCoreApplication without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TestIniFile)
#include "test_inifile.moc"

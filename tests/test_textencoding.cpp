// SPDX-License-Identifier: MIT
#include "settings/TextEncoding.h"

#include <QStringDecoder>
#include <QTest>

// Checks how profile bytes are sorted into encodings, turned into text and written back. The two
// table-driven tests judge single lines and leading marks; Qt Test calls each such slot once for
// every row its _data slot adds. The other four send samples through ProfileDecoder and
// EncodeProfileText and compare exact bytes or text, so a lost, added or replaced character shows.
class TestTextEncoding : public QObject {
    Q_OBJECT
private slots:
    void lineEncoding_data();
    void lineEncoding();
    void byteOrderMark_data();
    void byteOrderMark();
    void gbkRoundTripsByteForByte();
    void linesDecodeIndependently();
    void utf16RoundTripsWithoutAMark();
    void utf8NeverGetsABom();
};

// Each line on its own: strictly valid UTF-8 is UTF-8, anything else GB18030.
void TestTextEncoding::lineEncoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("expected");
    const auto utf8 = TextEncoding::Utf8;
    const auto gb = TextEncoding::Gb18030;
    QTest::newRow("empty") << QByteArray() << utf8;
    QTest::newRow("ASCII") << QByteArray("k=v") << utf8;
    QTest::newRow("2, 3 and 4 bytes") << QByteArray("\xC3\xA4\xE4\xB8\xAD\xF0\x9F\x98\x80") << utf8;
    QTest::newRow("U+10FFFF") << QByteArray("\xF4\x8F\xBF\xBF") << utf8;
    QTest::newRow("a mark is UTF-8") << QByteArray("\xEF\xBB\xBF[S]") << utf8;
    QTest::newRow("GBK") << QByteArray("k=\xD6\xD0\xCE\xC4") << gb;
    // A mark in front does not settle the line: D6 opens a two-byte sequence that D0 cannot
    // continue, so the whole line counts as GB18030.
    QTest::newRow("mark then GBK") << QByteArray("\xEF\xBB\xBF\xD6\xD0") << gb;
    // Overlong forms spell a character in more bytes than it needs: C0 80 would be U+0000, E0 80
    // AF U+002F and F0 8F BF BF U+FFFF. Strict UTF-8 refuses them.
    QTest::newRow("overlong NUL") << QByteArray("\xC0\x80") << gb;
    QTest::newRow("overlong 3 bytes") << QByteArray("\xE0\x80\xAF") << gb;
    QTest::newRow("overlong 4 bytes") << QByteArray("\xF0\x8F\xBF\xBF") << gb;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << gb;
    // These bytes would give U+110000, one past the last code point, which F4 8F BF BF above still
    // reaches.
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << gb;
    QTest::newRow("cut off at the end") << QByteArray("ab\xE4\xB8") << gb;
    QTest::newRow("cut off by ASCII") << QByteArray("\xE4\xB8x") << gb;
    QTest::newRow("lone continuation") << QByteArray("a\x80") << gb;
    QTest::newRow("0xFF") << QByteArray("\xFF") << gb;
    QTest::newRow("0xF5") << QByteArray("\xF5\x80\x80\x80") << gb;
}

void TestTextEncoding::lineEncoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, expected);
    QCOMPARE(LineEncodingOf(bytes), expected);
    // The same verdict as Qt's own strict decoder.
    QStringDecoder strict(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    (void)QString(strict(bytes));
    // The decoder runs only when its result becomes a QString, so hasError() means something only
    // after that conversion. Stateless makes a sequence cut off at the end an error instead of a
    // remainder kept for the next call.
    QCOMPARE(IsValidUtf8(bytes), !strict.hasError());
}

void TestTextEncoding::byteOrderMark_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ByteOrderMark>("expected");
    QTest::newRow("none") << QByteArray("[S]") << ByteOrderMark::None;
    QTest::newRow("empty") << QByteArray() << ByteOrderMark::None;
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF[S]") << ByteOrderMark::Utf8;
    QTest::newRow("UTF-8 cut off") << QByteArray("\xEF\xBB") << ByteOrderMark::None;
    QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE[\0") << ByteOrderMark::Utf16Le;
    QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF\0[") << ByteOrderMark::Utf16Be;
}

void TestTextEncoding::byteOrderMark() {
    QFETCH(QByteArray, bytes);
    QFETCH(ByteOrderMark, expected);
    QCOMPARE(ByteOrderMarkOf(bytes), expected);
    // For None this holds on the empty row only if BytesOf gives no bytes at all.
    QVERIFY(bytes.startsWith(BytesOf(expected)));
}

void TestTextEncoding::gbkRoundTripsByteForByte() {
    // Every two-byte GBK code (lead 81..FE, trail 40..FE without 7F) that decodes cleanly.
    QByteArray gbk;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail != 0x7F)
                gbk.append(char(lead)).append(char(trail));
        }
    }
    // 126 lead bytes by 190 trail bytes (191 less 7F), two bytes a code: 47880 bytes.
    QCOMPARE(gbk.size(), 126 * 190 * 2);
    const QString text = ProfileDecoder()(gbk, TextEncoding::Gb18030);
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
    QCOMPARE(EncodeProfileText(text, TextEncoding::Gb18030), gbk);
}

void TestTextEncoding::linesDecodeIndependently() {
    ProfileDecoder decode;
    (void)decode("\x81", TextEncoding::Gb18030); // a lead byte cut off at the end of a line
    // One decoder serves all these calls. Were 81 still pending, it would pair with 41, a valid
    // trail byte, and the A would be lost.
    QCOMPARE(decode("A", TextEncoding::Gb18030), QString("A"));
    (void)decode(QByteArray("[\0\xD8", 3), TextEncoding::Utf16Le); // a surrogate cut off
    // The odd byte D8 left from the call before would otherwise join 41 as the unit 41D8. The
    // length is passed because the bytes hold a NUL.
    QCOMPARE(decode(QByteArray("A\0", 2), TextEncoding::Utf16Le), QString("A"));
    QCOMPARE(decode("\xEF\xBB\xBFx", TextEncoding::Utf8),
             QStringView(u"\uFEFFx").toString()); // a stray mark kept as text
    QCOMPARE(decode(QByteArray("\xFE\xFF\0x", 4), TextEncoding::Utf16Be),
             QStringView(u"\uFEFFx").toString());
}

void TestTextEncoding::utf16RoundTripsWithoutAMark() {
    const QString text = QStringLiteral("Select=简体中文 😀");
    for (const TextEncoding encoding : {TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
        const QByteArray bytes = EncodeProfileText(text, encoding);
        // size() counts UTF-16 units, the emoji as two: 14 units make 28 bytes, and a mark would
        // make it 30.
        QCOMPARE(bytes.size(), text.size() * 2);
        // S is 53 00 in little endian and 00 53 in big endian.
        QCOMPARE(bytes.at(encoding == TextEncoding::Utf16Le ? 0 : 1), 'S');
        QCOMPARE(ProfileDecoder()(bytes, encoding), text);
    }
}

void TestTextEncoding::utf8NeverGetsABom() {
    QCOMPARE(EncodeProfileText(u"[S]", TextEncoding::Utf8), QByteArray("[S]"));
    QCOMPARE(EncodeProfileText(QString::fromUtf8("\xE4\xB8\xAD"), TextEncoding::Utf8),
             QByteArray("\xE4\xB8\xAD"));
}

QTEST_GUILESS_MAIN(TestTextEncoding)
#include "test_textencoding.moc"

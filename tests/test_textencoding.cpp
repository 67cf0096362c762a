// SPDX-License-Identifier: MIT
#include "settings/TextEncoding.h"

#include <QTest>

class TestTextEncoding : public QObject {
    Q_OBJECT
private slots:
    void detect_data();
    void detect();
    void gbkRoundTripsByteForByte();
    void linesDecodeIndependently();
    void utf8NeverGetsABom();
};

void TestTextEncoding::detect_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TTextEncoding>("expected");
    const auto utf8 = TTextEncoding::Utf8;
    const auto bom = TTextEncoding::Utf8Bom;
    const auto gb = TTextEncoding::Gb18030;
    QTest::newRow("empty") << QByteArray() << utf8;
    QTest::newRow("ASCII") << QByteArray("[S]\r\nk=v\r\n") << utf8;
    QTest::newRow("2, 3 and 4 bytes") << QByteArray("\xC3\xA4\xE4\xB8\xAD\xF0\x9F\x98\x80") << utf8;
    QTest::newRow("U+10FFFF") << QByteArray("\xF4\x8F\xBF\xBF") << utf8;
    QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF") << bom;
    QTest::newRow("BOM and text") << QByteArray("\xEF\xBB\xBF[S]") << bom;
    QTest::newRow("GBK") << QByteArray("k=\xD6\xD0\xCE\xC4") << gb;
    QTest::newRow("BOM then GBK") << QByteArray("\xEF\xBB\xBF\xD6\xD0") << gb;
    QTest::newRow("overlong NUL") << QByteArray("\xC0\x80") << gb;
    QTest::newRow("overlong 3 bytes") << QByteArray("\xE0\x80\xAF") << gb;
    QTest::newRow("overlong 4 bytes") << QByteArray("\xF0\x8F\xBF\xBF") << gb;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << gb;
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << gb;
    QTest::newRow("cut off at the end") << QByteArray("ab\xE4\xB8") << gb;
    QTest::newRow("lone continuation") << QByteArray("a\x80") << gb;
    QTest::newRow("0xFF") << QByteArray("\xFF") << gb;
}

void TestTextEncoding::detect() {
    QFETCH(QByteArray, bytes);
    QFETCH(TTextEncoding, expected);
    QCOMPARE(DetectProfileEncoding(bytes), expected);
}

void TestTextEncoding::gbkRoundTripsByteForByte() {
    // Every two-byte GBK code (lead 81..FE, trail 40..FE without 7F) that decodes cleanly.
    QByteArray gbk;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail != 0x7F)
                gbk += QByteArray{char(lead), char(trail)};
        }
    }
    const QString text = TProfileDecoder(TTextEncoding::Gb18030)(gbk);
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
    QCOMPARE(EncodeProfileText(text, TTextEncoding::Gb18030), gbk);
}

void TestTextEncoding::linesDecodeIndependently() {
    TProfileDecoder decode(TTextEncoding::Gb18030);
    (void)decode("\x81"); // a lead byte cut off at the end of a line
    QCOMPARE(decode("A"), QString("A"));
    TProfileDecoder decodeUtf8(TTextEncoding::Utf8);
    QCOMPARE(decodeUtf8("\xEF\xBB\xBFx"),
             QStringView(u"\uFEFFx").toString()); // a stray BOM kept as text
}

void TestTextEncoding::utf8NeverGetsABom() {
    QCOMPARE(EncodeProfileText(u"[S]", TTextEncoding::Utf8Bom), QByteArray("[S]"));
    QCOMPARE(EncodeProfileText(QString::fromUtf8("\xE4\xB8\xAD"), TTextEncoding::Utf8),
             QByteArray("\xE4\xB8\xAD"));
}

QTEST_GUILESS_MAIN(TestTextEncoding)
#include "test_textencoding.moc"

// SPDX-License-Identifier: MIT
// The C library's GB18030 against ICU's (through Qt), which the program used before: every
// sequence of GB18030 and every character must convert the same, byte for byte, so that a file
// reads and writes as it did. What iconv refuses falls back to ICU, so it reads as before too.
#include "settings/Gb18030.h"
#include "settings/platform/Gb18030Iconv.h"
#include "settings/platform/Gb18030Qt.h"

#include <QFile>
#include <QTest>

class TestGb18030 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everySequenceDecodesAsIcuDoes_data();
    void everySequenceDecodesAsIcuDoes();
    void everyCharacterEncodesAsIcuDoes();
    void refusedInputReadsAsBefore_data();
    void refusedInputReadsAsBefore();
    void shippedLanguageTextNeedsNoIcu();
    void emptyTextConvertsToEmpty();
    void convertsWithNoModuleButGb18030s();
};

void TestGb18030::initTestCase() {
    if (!IconvGb18030::Decode("a"))
        QSKIP("This C library has no GB18030 converter; ICU converts everything");
}

void TestGb18030::everySequenceDecodesAsIcuDoes_data() {
    QTest::addColumn<int>("length");
    QTest::newRow("one byte") << 1;
    QTest::newRow("two bytes") << 2;
    QTest::newRow("four bytes") << 4;
}

// One, two and four bytes: all 256 single bytes, all 65536 pairs, and every four-byte sequence
// of GB18030's form (lead, digit, lead, digit), valid or not: the decoded text is ICU's.
void TestGb18030::everySequenceDecodesAsIcuDoes() {
    QFETCH(int, length);
    QByteArray bytes(length, '\0');
    qsizetype converted = 0;
    qsizetype compared = 0;
    const auto compare = [&] {
        const std::optional<QString> iconv = IconvGb18030::Decode(bytes);
        const QString icu = QtGb18030::Decode(bytes);
        if (iconv) {
            ++converted;
            if (*iconv != icu)
                QFAIL(qPrintable(QStringLiteral("%1: iconv %2, ICU %3")
                                     .arg(QString::fromLatin1(bytes.toHex(' ')),
                                          QString::number(iconv->front().unicode(), 16),
                                          QString::number(icu.front().unicode(), 16))));
        }
        QCOMPARE(DecodeGb18030(bytes), icu);
        ++compared;
    };
    if (length == 1) {
        for (int b = 0; b < 256; ++b) {
            bytes[0] = static_cast<char>(b);
            compare();
        }
        QCOMPARE(converted, 128); // ASCII; a lone lead byte or 0x80, 0xFF are no text
    } else if (length == 2) {
        for (int lead = 0; lead < 256; ++lead) {
            for (int trail = 0; trail < 256; ++trail) {
                bytes[0] = static_cast<char>(lead);
                bytes[1] = static_cast<char>(trail);
                compare();
            }
        }
    } else {
        for (int first = 0x81; first <= 0xFE; ++first)
            for (int second = 0x30; second <= 0x39; ++second)
                for (int third = 0x81; third <= 0xFE; ++third)
                    for (int fourth = 0x30; fourth <= 0x39; ++fourth) {
                        bytes[0] = static_cast<char>(first);
                        bytes[1] = static_cast<char>(second);
                        bytes[2] = static_cast<char>(third);
                        bytes[3] = static_cast<char>(fourth);
                        compare();
                    }
        // Every code point outside the two-byte table has one, up to U+10FFFF.
        QVERIFY(converted > 1000000);
    }
    qInfo("%lld sequences compared, %lld of them converted by iconv", qlonglong(compared),
          qlonglong(converted));
}

// Every Unicode scalar value, U+0000 to U+10FFFF without the surrogates: the same bytes, and
// iconv answers for all but the characters of the codes the 2022 edition moved.
void TestGb18030::everyCharacterEncodesAsIcuDoes() {
    int refused = 0;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        const QString text = QString::fromUcs4(&code, 1);
        const QByteArray icu = QtGb18030::Encode(text);
        const std::optional<QByteArray> iconv = IconvGb18030::Encode(text);
        if (!iconv)
            ++refused;
        else if (*iconv != icu)
            QFAIL(qPrintable(QStringLiteral("U+%1: iconv %2, ICU %3")
                                 .arg(QString::number(code, 16),
                                      QString::fromLatin1(iconv->toHex(' ')),
                                      QString::fromLatin1(icu.toHex(' ')))));
        if (EncodeGb18030(text) != icu)
            QFAIL(qPrintable(QStringLiteral("U+%1 encodes otherwise").arg(code, 0, 16)));
    }
    // Each moved code's old and new character (24 each), the private-use ones refused outright.
    QVERIFY2(refused <= 48, qPrintable(QString::number(refused)));
}

void TestGb18030::refusedInputReadsAsBefore_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a lead byte cut off") << QByteArray("ab\x81");
    QTest::newRow("a four-byte sequence cut off") << QByteArray("\x81\x30\x81");
    QTest::newRow("invalid second byte") << QByteArray("\x81\x7F"
                                                       "abc");
    QTest::newRow("0xFF") << QByteArray("\xFF\xD6\xD0");
    QTest::newRow("GBK then garbage") << QByteArray("\xD6\xD0\xCE\xC4\x80");
    QTest::newRow("a code the 2022 edition moved") << QByteArray("a\xD6\xD0\xFE\x59");
    QTest::newRow("a vertical comma") << QByteArray("\xA6\xD9");
}

void TestGb18030::refusedInputReadsAsBefore() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!IconvGb18030::Decode(bytes));
    QCOMPARE(DecodeGb18030(bytes), QtGb18030::Decode(bytes));
    const QString loneSurrogate = QStringLiteral("a") + QChar(0xD800);
    QVERIFY(!IconvGb18030::Encode(loneSurrogate));
    QCOMPARE(EncodeGb18030(loneSurrogate), QtGb18030::Encode(loneSurrogate));
}

// The language file the program ships is GBK: its lines decode without reaching ICU.
void TestGb18030::shippedLanguageTextNeedsNoIcu() {
    const QByteArray line("MainFm.N3.Caption = '\xD6\xD8\xD0\xC2\xBF\xAA\xCA\xBC'");
    QCOMPARE(IconvGb18030::Decode(line), std::optional<QString>(QtGb18030::Decode(line)));
    QCOMPARE(*IconvGb18030::Decode(line), QStringLiteral("MainFm.N3.Caption = '重新开始'"));
}

void TestGb18030::emptyTextConvertsToEmpty() {
    QCOMPARE(IconvGb18030::Decode(QByteArrayView()), std::optional(QString()));
    QCOMPARE(IconvGb18030::Encode(QStringView()), std::optional(QByteArray()));
    QCOMPARE(DecodeGb18030(QByteArrayView()), QString());
}

// Reading and writing load the C library's GB18030 module and no other (glibc converts to and
// from code points itself; its UTF-16 module would be one more on every start).
void TestGb18030::convertsWithNoModuleButGb18030s() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        QSKIP("This system does not list a program's mappings in /proc");
    const QString chinese = QStringLiteral("重新开始 \U0001F600");
    QCOMPARE(IconvGb18030::Decode(*IconvGb18030::Encode(chinese)), std::optional(chinese));
    for (const QByteArray &line : maps.readAll().split('\n'))
        if (line.contains("/gconv/") && line.endsWith(".so"))
            QVERIFY2(line.endsWith("/GB18030.so"), line.constData());
}

QTEST_APPLESS_MAIN(TestGb18030)
#include "test_gb18030.moc"

// SPDX-License-Identifier: MIT
#include "settings/TextEncoding.h"

#include <QStringEncoder>

namespace {

constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");
constexpr auto Stateless = QStringConverter::Flag::Stateless;

// Qt's UTF-8 decoder rejects overlong forms, surrogates, code points past U+10FFFF and
// truncated sequences; Stateless makes a sequence cut off at the end count as an error too.
bool IsValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, Stateless);
    const QString ignored = decoder(bytes);
    return !decoder.hasError();
}

QStringDecoder MakeDecoder(TTextEncoding encoding) {
    if (encoding != TTextEncoding::Gb18030)
        // Keep a stray BOM at the start of a line as text, so decoding a line loses nothing.
        return QStringDecoder(QStringConverter::Utf8,
                              Stateless | QStringConverter::Flag::ConvertInitialBom);
    QStringDecoder gb18030("GB18030", Stateless);
    // Without the codec (a Qt built without ICU), Latin-1 still maps every byte to itself.
    return gb18030.isValid() ? std::move(gb18030)
                             : QStringDecoder(QStringConverter::Latin1, Stateless);
}

} // namespace

TTextEncoding DetectProfileEncoding(QByteArrayView bytes) {
    if (bytes.startsWith(Utf8Bom))
        return IsValidUtf8(bytes.sliced(Utf8Bom.size())) ? TTextEncoding::Utf8Bom
                                                         : TTextEncoding::Gb18030;
    return IsValidUtf8(bytes) ? TTextEncoding::Utf8 : TTextEncoding::Gb18030;
}

qsizetype BomLength(TTextEncoding encoding) {
    return encoding == TTextEncoding::Utf8Bom ? Utf8Bom.size() : 0;
}

TProfileDecoder::TProfileDecoder(TTextEncoding encoding) : m_decoder(MakeDecoder(encoding)) {}

QString TProfileDecoder::operator()(QByteArrayView bytes) {
    return m_decoder(bytes);
}

QByteArray EncodeProfileText(QStringView text, TTextEncoding encoding) {
    if (encoding != TTextEncoding::Gb18030)
        return text.toUtf8();
    QStringEncoder gb18030("GB18030", Stateless);
    if (!gb18030.isValid())
        return text.toLatin1(); // the same fallback as decoding
    return gb18030(text);
}

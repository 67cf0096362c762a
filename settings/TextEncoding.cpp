// SPDX-License-Identifier: MIT
#include "settings/TextEncoding.h"

#include "settings/Gb18030.h"

namespace {

// Tells how the bytes of a profile file are stored and converts them to text and back.
// ByteOrderMarkOf looks at the start of the file; without a UTF-16 mark, LineEncodingOf judges
// each line by strict UTF-8 validation. The resulting TextEncoding then selects the branch in
// ProfileDecoder and in EncodeProfileText, so a line can be written in the encoding it was read
// in.
constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");
constexpr QByteArrayView Utf16LeBom("\xFF\xFE");
constexpr QByteArrayView Utf16BeBom("\xFE\xFF");
constexpr auto Stateless = QStringConverter::Flag::Stateless;

// Keep a stray mark at the start of a line as text, so decoding a line loses nothing.
QStringDecoder MakeKeepingDecoder(QStringConverter::Encoding encoding) {
    return QStringDecoder(encoding, Stateless | QStringConverter::Flag::ConvertInitialBom);
}

} // namespace

ByteOrderMark ByteOrderMarkOf(QByteArrayView bytes) {
    if (bytes.startsWith(Utf8Bom))
        return ByteOrderMark::Utf8;
    if (bytes.startsWith(Utf16LeBom))
        return ByteOrderMark::Utf16Le;
    if (bytes.startsWith(Utf16BeBom))
        return ByteOrderMark::Utf16Be;
    return ByteOrderMark::None;
}

QByteArrayView BytesOf(ByteOrderMark mark) {
    switch (mark) {
    case ByteOrderMark::Utf8:
        return Utf8Bom;
    case ByteOrderMark::Utf16Le:
        return Utf16LeBom;
    case ByteOrderMark::Utf16Be:
        return Utf16BeBom;
    case ByteOrderMark::None:
        break;
    }
    return {};
}

// The cast matters where char is signed: bytes from 0x80 up would be negative and pass as ASCII.
// Empty input counts as ASCII.
bool IsAscii(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool IsValidUtf8(QByteArrayView bytes) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    const auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        qsizetype length = 0;
        unsigned char low = 0x80; // the range of the second byte, which rules out the bad forms
        unsigned char high = 0xBF;
        // C0 and C1 could only begin overlong forms, so they fall through to the refusal, as do
        // stray continuation bytes and F5 to FF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // overlong
            else if (lead == 0xED)
                high = 0x9F; // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90; // overlong
            else if (lead == 0xF4)
                high = 0x8F; // past U+10FFFF
        } else {
            return false;
        }
        // The length test comes first, so p[1] is not read past the end. E0 80 80 fails here
        // because 80 is below A0; ED A0 80 fails because A0 is above 9F.
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (qsizetype i = 2; i < length; ++i) {
            if (!continuation(p[i]))
                return false;
        }
        p += length;
    }
    return true;
}

// GB18030 is the fallback and is not checked itself. The bytes D6 D0 land there: D6 asks for a
// second byte in 80..BF, and D0 is outside it.
TextEncoding LineEncodingOf(QByteArrayView line) {
    return IsValidUtf8(line) ? TextEncoding::Utf8 : TextEncoding::Gb18030;
}

QString ProfileDecoder::operator()(QByteArrayView bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        if (IsAscii(bytes))
            return QString::fromLatin1(bytes);
        // A default-constructed decoder is not valid, so each one is set up when its encoding
        // first turns up.
        if (!m_utf8.isValid())
            m_utf8 = MakeKeepingDecoder(QStringConverter::Utf8);
        return m_utf8(bytes);
    case TextEncoding::Gb18030:
        if (IsAscii(bytes))
            return QString::fromLatin1(bytes);
        return DecodeGb18030(bytes);
    // No ASCII shortcut for UTF-16: the bytes 41 00 are both below 0x80 but make one character,
    // not two.
    case TextEncoding::Utf16Le:
        if (!m_utf16Le.isValid())
            m_utf16Le = MakeKeepingDecoder(QStringConverter::Utf16LE);
        return m_utf16Le(bytes);
    case TextEncoding::Utf16Be:
        if (!m_utf16Be.isValid())
            m_utf16Be = MakeKeepingDecoder(QStringConverter::Utf16BE);
        return m_utf16Be(bytes);
    }
    return {};
}

QByteArray EncodeProfileText(QStringView text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Gb18030:
        return EncodeGb18030(text);
    case TextEncoding::Utf16Le:
        // Without the WriteBom flag the encoder puts out the text's units alone.
        return QStringEncoder(QStringConverter::Utf16LE, Stateless)(text);
    case TextEncoding::Utf16Be:
        return QStringEncoder(QStringConverter::Utf16BE, Stateless)(text);
    }
    return {};
}

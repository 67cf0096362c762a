// SPDX-License-Identifier: MIT
#include "settings/platform/Gb18030Iconv.h"

#include "settings/Gb18030.h"
#include "settings/platform/Gb18030Qt.h"

#include <QList>
#include <QSysInfo>

#include <algorithm>
#include <iterator>
#include <vector>

#include <iconv.h>

#include <cerrno>

// What iconv refuses (bytes that are not GB18030, a lone surrogate) goes to Qt's converter as a
// whole, so such text reads and writes exactly as before, replacement characters and all.
namespace {

bool IsAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Code points, which the C library converts itself: UTF-16 would load one more module (glibc's
// UTF-16.so) on every start that reads a GBK language file. Where wide characters are code points,
// as the C library holds them (glibc's INTERNAL): GB18030's module writes them in one step, with
// no 32 KB buffer between two steps.
#ifdef __STDC_ISO_10646__
static_assert(sizeof(wchar_t) == sizeof(char32_t), "wide characters hold every code point");
constexpr const char *CodePoints = "WCHAR_T";
#else
constexpr const char *CodePoints =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UCS-4LE" : "UCS-4BE";
#endif

// One converter each way a thread, opened at first use; (iconv_t)-1 where the C library has none.
class Converter {
public:
    Converter(const char *to, const char *from) : m_handle(iconv_open(to, from)) {}
    ~Converter() {
        if (isValid())
            iconv_close(m_handle);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool isValid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // All of `in` converted into `out` (room enough for it); false when something was refused.
    bool convert(const char *in, size_t inSize, char *out, size_t &outSize) {
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr); // a fresh start, no state carried
        char *input = const_cast<char *>(in);
        char *output = out;
        size_t outLeft = outSize;
        const size_t done = iconv(m_handle, &input, &inSize, &output, &outLeft);
        if (done == static_cast<size_t>(-1) || inSize != 0)
            return false;
        if (done != 0) // characters converted irreversibly: refused too
            return false;
        if (iconv(m_handle, nullptr, nullptr, &output, &outLeft) == static_cast<size_t>(-1))
            return false;
        outSize -= outLeft;
        return true;
    }

private:
    iconv_t m_handle;
};

// The 24 two-byte codes whose characters GB18030-2022 changed (vertical punctuation and a few
// ideographs, which the 2005 edition had in the private use area): glibc follows 2022, ICU 72
// and so every file the program wrote before follow 2005. Everything else is the same in both.
bool HasMovedCode(QByteArrayView bytes) {
    static constexpr unsigned short Moved[] = {
        0xA6D9, 0xA6DA, 0xA6DB, 0xA6DC, 0xA6DD, 0xA6DE, 0xA6DF, 0xA6EC,
        0xA6ED, 0xA6F3, 0xFE51, 0xFE52, 0xFE53, 0xFE59, 0xFE61, 0xFE66,
        0xFE67, 0xFE6C, 0xFE6D, 0xFE76, 0xFE7E, 0xFE90, 0xFE91, 0xFEA0,
    };
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    for (qsizetype i = 0; i < bytes.size();) {
        if (byte(i) < 0x80 || i + 1 == bytes.size()) {
            ++i;
        } else if (byte(i + 1) >= 0x30 && byte(i + 1) <= 0x39) {
            i += 4; // a four-byte sequence
        } else {
            const auto code = static_cast<unsigned short>(byte(i) << 8 | byte(i + 1));
            if (std::find(std::begin(Moved), std::end(Moved), code) != std::end(Moved))
                return true;
            i += 2;
        }
    }
    return false;
}

} // namespace

std::optional<QString> IconvGb18030::Decode(QByteArrayView bytes) {
    thread_local Converter decoder(CodePoints, "GB18030");
    if (!decoder.isValid() || HasMovedCode(bytes))
        return std::nullopt;
    if (bytes.isEmpty()) // no buffer to hand iconv, which takes none for a reset
        return QString();
    // No character takes fewer bytes than one.
    std::vector<char32_t> codes(static_cast<size_t>(bytes.size()));
    size_t size = codes.size() * sizeof(char32_t);
    if (!decoder.convert(bytes.data(), static_cast<size_t>(bytes.size()),
                         reinterpret_cast<char *>(codes.data()), size))
        return std::nullopt;
    codes.resize(size / sizeof(char32_t));
    // Each code as it is: QString::fromUcs4 would drop a leading U+FEFF as a byte order mark.
    QString text;
    text.reserve(static_cast<qsizetype>(codes.size()));
    for (const char32_t code : codes)
        text += QChar::fromUcs4(code);
    return text;
}

std::optional<QByteArray> IconvGb18030::Encode(QStringView text) {
    thread_local Converter encoder("GB18030", CodePoints);
    // A surrogate without its pair is no character: Qt's converter answers for it.
    if (!encoder.isValid() || !text.isValidUtf16())
        return std::nullopt;
    if (text.isEmpty())
        return QByteArray();
    const QList<uint> codes = text.toUcs4();
    // At most four bytes for each character.
    QByteArray bytes(codes.size() * 4, Qt::Uninitialized);
    size_t size = static_cast<size_t>(bytes.size());
    if (!encoder.convert(reinterpret_cast<const char *>(codes.constData()),
                         static_cast<size_t>(codes.size()) * sizeof(uint), bytes.data(), size))
        return std::nullopt;
    bytes.truncate(static_cast<qsizetype>(size));
    if (HasMovedCode(bytes))
        return std::nullopt;
    return bytes;
}

QString DecodeGb18030(QByteArrayView bytes) {
    if (std::optional<QString> text = IconvGb18030::Decode(bytes))
        return *std::move(text);
    return QtGb18030::Decode(bytes);
}

QByteArray EncodeGb18030(QStringView text) {
    if (IsAscii(text)) // the same bytes in GB18030: no converter at all
        return text.toLatin1();
    if (std::optional<QByteArray> bytes = IconvGb18030::Encode(text))
        return *std::move(bytes);
    return QtGb18030::Encode(text);
}

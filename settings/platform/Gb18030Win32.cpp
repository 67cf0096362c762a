// SPDX-License-Identifier: MIT
#include "settings/Gb18030.h"

#include <windows.h>

namespace {

// Windows' GB18030 (54936, which takes no flags and no default character); where the system lacks
// it (Wine 8), its GBK (936), which holds every character of the Chinese texts.
UINT Gb18030CodePage() {
    static const UINT codePage = IsValidCodePage(54936) ? 54936 : 936;
    return codePage;
}

} // namespace

QString DecodeGb18030(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(Gb18030CodePage(), 0, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return QString::fromLatin1(bytes); // no such code page: each byte kept as it was
    QString text(length, Qt::Uninitialized);
    MultiByteToWideChar(Gb18030CodePage(), 0, bytes.data(), size,
                        reinterpret_cast<wchar_t *>(text.data()), length);
    return text;
}

QByteArray EncodeGb18030(QStringView text) {
    if (text.isEmpty())
        return {};
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(Gb18030CodePage(), 0, wide, size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return text.toLatin1();
    QByteArray bytes(length, Qt::Uninitialized);
    WideCharToMultiByte(Gb18030CodePage(), 0, wide, size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

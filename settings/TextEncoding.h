// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

// How the text of a profile file's line is stored. A file with a UTF-16 byte-order mark is UTF-16
// throughout; in any other file each line is UTF-8 when it is valid UTF-8, else GB18030, so lines
// saved by different editors can sit side by side.
enum class TextEncoding {
    Utf8,
    Gb18030, // the Chinese texts are code page 936 (GBK), a subset of GB18030
    Utf16Le,
    Utf16Be,
};

// The byte-order mark a file begins with: it is kept, and it sets how the file is read.
enum class ByteOrderMark { None, Utf8, Utf16Le, Utf16Be };

ByteOrderMark ByteOrderMarkOf(QByteArrayView bytes);
QByteArrayView BytesOf(ByteOrderMark mark);

// Strictly valid UTF-8: no overlong forms, surrogates, code points past U+10FFFF or cut-off
// sequences.
bool IsValidUtf8(QByteArrayView bytes);
bool IsAscii(QByteArrayView bytes);

// The encoding of one line of a file without a UTF-16 mark.
TextEncoding LineEncodingOf(QByteArrayView line);

// Decodes pieces of one file (its lines), each on its own: no state carries from one to the next.
class ProfileDecoder {
public:
    QString operator()(QByteArrayView bytes, TextEncoding encoding);

private:
    QStringDecoder m_utf8;
    QStringDecoder m_utf16Le;
    QStringDecoder m_utf16Be;
};

// Text as bytes of an encoding; never adds a byte-order mark.
QByteArray EncodeProfileText(QStringView text, TextEncoding encoding);

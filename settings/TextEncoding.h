// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// How a profile file's bytes map to text. Files are written back in the encoding they were read in.
enum class TTextEncoding {
    Utf8,    // valid UTF-8, no byte order mark
    Utf8Bom, // valid UTF-8 behind a byte order mark
    Gb18030, // anything else: the Chinese texts are code page 936 (GBK), a subset of GB18030
};

// UTF-8 when the bytes are strictly valid UTF-8 (after an optional BOM), else GB18030.
TTextEncoding DetectProfileEncoding(QByteArrayView bytes);

// Bytes of the byte order mark a file in this encoding starts with (0 or 3).
qsizetype BomLength(TTextEncoding encoding);

// Decodes pieces of one file (its lines), each on its own: no state carries from one to the next.
class TProfileDecoder {
public:
    explicit TProfileDecoder(TTextEncoding encoding);
    QString operator()(QByteArrayView bytes);

private:
    QStringDecoder m_decoder;
};

// Text as bytes of the file's encoding; never adds a byte order mark.
QByteArray EncodeProfileText(QStringView text, TTextEncoding encoding);

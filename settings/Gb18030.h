// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// GB18030, of which the Chinese texts' code page 936 (GBK) is a part, converted by what each
// system has: the C library's iconv on Linux (ICU through Qt for what iconv refuses, such as bytes
// that are not GB18030), the system's own code page 54936 on Windows (Qt has no
// GB18030 without ICU, and ICU would double the size of a Windows copy). A system without it
// (Wine 8) converts GBK only: a text that GBK cannot hold does not round-trip, which
// writers check. Bytes that are not GB18030 decode to replacement characters; without any
// converter each byte is its Latin-1 character, so nothing is lost.
QString DecodeGb18030(QByteArrayView bytes);
QByteArray EncodeGb18030(QStringView text);

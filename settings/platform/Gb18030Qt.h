// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// GB18030 through Qt's converter by name, which on Linux is ICU's: its libraries and data are
// read only when first used. Without it, each byte is its Latin-1 character.
namespace QtGb18030 {
QString Decode(QByteArrayView bytes);
QByteArray Encode(QStringView text);
} // namespace QtGb18030

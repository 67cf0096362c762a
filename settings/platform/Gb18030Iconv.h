// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// GB18030 through the C library's iconv (glibc's: one small module, no ICU), wherever it gives
// the same as ICU, which the program used before: every GB18030 sequence and every character but
// the 24 codes the 2022 edition moved (test_gb18030 compares them all). Nothing for those, where
// iconv refuses the input (bytes that are not GB18030, a lone surrogate) or the C library has no
// such converter.
namespace IconvGb18030 {
std::optional<QString> Decode(QByteArrayView bytes);
std::optional<QByteArray> Encode(QStringView text);
} // namespace IconvGb18030

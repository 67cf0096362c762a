// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

// Without a font that has Chinese characters, every Chinese text shows as boxes: when `shown`
// (the interface's texts) has Chinese and the system has no such font, one line on standard
// error says so and names the font package to install.
void WarnWhenChineseCannotBeShown(const QStringList &shown);

// SPDX-License-Identifier: MIT
#pragma once

#include "app/Font.h"

#include <QFont>

// The Qt font that draws a TFont, and back. The colour and the character set are not part of a
// QFont; FromQFont keeps those of `base`.
QFont ToQFont(const TFont &font);
TFont FromQFont(const QFont &qfont, const TFont &base);

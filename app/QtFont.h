// SPDX-License-Identifier: MIT
#pragma once

#include "values/Font.h"

#include <QFont>

// The Qt font that draws a TFont; its colour and character set are not part of a QFont.
QFont ToQFont(const TFont &font);

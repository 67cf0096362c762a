// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The text of a notice as notification services and balloons show it: no line breaks at either
// end, the inner carriage returns as line breaks.
QString NoticeBody(const QString &text);

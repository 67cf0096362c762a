// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The application's title: the balloon's heading. Kept apart from Qt's display name, which Qt
// would append to every window caption.
const QString &ApplicationTitle();
void SetApplicationTitle(const QString &title);

// SPDX-License-Identifier: MIT
#include "app/AppTitle.h"

namespace {
// Holds one shared title, created on first use and empty until it is set.
QString &Title() {
    static QString title;
    return title;
}
} // namespace

const QString &ApplicationTitle() {
    return Title();
}
void SetApplicationTitle(const QString &title) {
    Title() = title;
}

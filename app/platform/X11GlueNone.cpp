// SPDX-License-Identifier: MIT
// Where there is no X server to ask (macOS): every answer is Qt's.
#include "app/platform/X11Glue.h"

namespace X11Glue {

void KeepOffTaskbar(QWidget *) {}

std::optional<bool> MouseButtonHeld() {
    return std::nullopt;
}

std::optional<bool> StartSystemMove(QWidget *, QPoint) {
    return std::nullopt;
}

std::optional<QPoint> ClientOrigin(const QWidget *) {
    return std::nullopt;
}

bool StandOnLogicalPixel(QWidget *) {
    return true;
}

void DeclareNormalForWeston(QWidget *) {}

std::optional<QRect> Frame(const QWidget *) {
    return std::nullopt;
}

bool XEmbedTrayPresent() {
    return false;
}

void OnDestroyedFromOutside(QWidget *, std::function<void()>) {}

} // namespace X11Glue

// SPDX-License-Identifier: MIT
#pragma once

#include "values/Color.h"

#include <QWidget>

// The coloured panel behind the digits: a raised 2-pixel bevel inside a sunken 2-pixel border.
class BevelPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int BorderWidth = 2; // the sunken outer border
    static constexpr int BevelWidth = 2;  // the raised bevel inside it
    static constexpr int FrameWidth = BorderWidth + BevelWidth;

    explicit BevelPanel(QWidget *parent = nullptr);

    void setColor(TColor color);
    TColor color() const { return m_color; }
    // Takes the size of `child` plus the frame on each side and puts the child just inside it.
    void fitAround(QWidget *child);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TColor m_color = clBlack;
};

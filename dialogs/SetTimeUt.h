// SPDX-License-Identifier: MIT
#pragma once

#include "dialogs/FixedDialog.h"

class QFrame;
class QLabel;
class QPushButton;
class TimePicker;

// The small dialog in which the user picks the countdown's start time; OK stores it and restarts
// the countdown. Created once after the main window, opened without being modal.
class TSetTimeFm : public FixedDialog {
    Q_OBJECT
public:
    explicit TSetTimeFm(TMainFm &mainFm);

    // Components
    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr;              // "Time"
    TimePicker *DateTimePicker1 = nullptr; // hours, minutes, seconds with up-down arrows
    QPushButton *BitBtn1 = nullptr;        // OK, the default button
    QPushButton *BitBtn2 = nullptr;        // Cancel, also Esc and the frame's close button

    void BitBtn1Click(); // OK
    void BitBtn2Click(); // Cancel

protected:
    void FormShow() override;
    void reject() override;

private:
    void createComponents();
    void FormCreate();
    void fitToPanel() override;
};

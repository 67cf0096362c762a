// SPDX-License-Identifier: MIT
#pragma once

#include "dialogs/FixedDialog.h"
#include "values/Color.h"
#include "values/Font.h"

#include <functional>
#include <optional>

class QColorDialog;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class FontPicker;

// The dialog in which the user chooses the digits' font, the background colour and the
// interface language. Created once after the set-time dialog, opened without being modal.
class TOptionsFm : public FixedDialog {
    Q_OBJECT
public:
    explicit TOptionsFm(TMainFm &mainFm);

    // Components
    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr;       // "Font"
    QLabel *Label2 = nullptr;       // "Language"
    QLabel *Label3 = nullptr;       // "Background color"
    QPushButton *BitBtn3 = nullptr; // "..." beside the font: the font picker
    QComboBox *ComboBox1 = nullptr; // the language: a section of "language.ini", or typed
    QPushButton *BitBtn4 = nullptr; // "..." beside the background colour, on the dialog itself
    QPushButton *BitBtn1 = nullptr; // OK, the default button
    QPushButton *BitBtn2 = nullptr; // Cancel, also Esc and the frame's close button
    // The two pickers are made at their first use: start-up does not wait for them.
    FontPicker *FontDialog1 = nullptr;
    QColorDialog *ColorDialog1 = nullptr;
    TFont m_pickerFont;             // the font picker's font: the one OK applies
    TColor m_pickerColor = clBlack; // the colour picker's colour: the one OK applies

    // The picking steps, modal to this dialog: given the picker's value, the accepted pick, or
    // nothing when the user cancels. They run the two pickers; tests put their answers here.
    std::function<std::optional<TFont>(const TFont &current)> pickFont;
    std::function<std::optional<TColor>(TColor current)> pickColor;

    void BitBtn1Click(); // OK
    void BitBtn2Click(); // Cancel
    void BitBtn3Click(); // pick the font of the digits
    void BitBtn4Click(); // pick the background colour

protected:
    void FormShow() override;
    void reject() override;
    void changeEvent(QEvent *event) override;

private:
    void createComponents();
    // Screen readers name each control by its caption: "..." says nothing of what it picks.
    void nameControlsByTheirCaptions();
    void fitToPanel() override;
    FontPicker &fontPicker();
    QColorDialog &ColorPicker();
};

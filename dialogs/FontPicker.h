// SPDX-License-Identifier: MIT
#pragma once

#include "values/Font.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The font picker of the options dialog: face, style, size, effects, colour and character set,
// with a sample. Qt's own font dialog has no colour and no character set, so this one is ours.
class FontPicker : public QDialog {
    Q_OBJECT
public:
    explicit FontPicker(QWidget *parent = nullptr);

    // The font it opens with; an accepted pick replaces it, a cancelled one leaves it.
    const TFont &currentFont() const { return m_font; }
    void setCurrentFont(const TFont &font);
    // Runs the picker, modal to its parent; true when the user accepted.
    bool execute();
    // The font the controls describe now. Face and size stay exactly as given until changed, so
    // a face this machine lacks is not swapped for its stand-in behind the user's back.
    TFont pickedFont() const;

    QFontComboBox *FaceBox = nullptr;
    QComboBox *StyleBox = nullptr; // Regular, Italic, Bold, Bold Italic
    QComboBox *SizeBox = nullptr;  // points, typed or picked
    QCheckBox *StrikeOutBox = nullptr;
    QCheckBox *UnderlineBox = nullptr;
    QPushButton *ColorButton = nullptr;
    QComboBox *CharsetBox = nullptr; // the character sets the face covers, and the current one
    QLabel *Sample = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createComponents();
    // Captions in Qt's own words for its font dialog, in the interface language where Qt has it.
    void showTexts();
    QList<QLabel *> m_captions; // face, style, size, script
    QGroupBox *m_effects = nullptr;
    QGroupBox *m_sampleBox = nullptr;
    QLabel *m_colorLabel = nullptr;
    void loadControls();
    void fillCharsets(int selected);
    void setCurrentColor(TColor color);
    void chooseColor();
    void showSample();

    TFont m_font;
    TColor m_color = clBlack; // the colour being picked
    QString m_loadedFace;     // the face box's family when the controls were loaded
    int m_loadedSize = 0;     // the size shown when the controls were loaded
};

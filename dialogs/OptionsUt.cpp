// SPDX-License-Identifier: MIT
#include "dialogs/OptionsUt.h"

#include "app/Guard.h"
#include "app/MainUt.h"
#include "app/Platform.h"
#include "app/QtColor.h"
#include "dialogs/FontPicker.h"
#include "language/LanguageFile.h"
#include "values/WindowTitle.h"

#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

TOptionsFm::TOptionsFm(TMainFm &mainFm) : FixedDialog(mainFm) {
    createComponents();
    nameControlsByTheirCaptions();
    pickFont = [this](const TFont &current) -> std::optional<TFont> {
        FontPicker &picker = fontPicker();
        picker.setCurrentFont(current);
        if (!picker.execute())
            return std::nullopt;
        return picker.currentFont();
    };
    pickColor = [this](TColor current) -> std::optional<TColor> {
        QColorDialog &picker = ColorPicker();
        picker.setCurrentColor(ToQColor(current));
        if (picker.exec() != QDialog::Accepted)
            return std::nullopt;
        return FromQColor(picker.selectedColor());
    };
}

void TOptionsFm::createComponents() {
    setObjectName(QStringLiteral("OptionsFm"));
    setWindowTitle(QStringLiteral("OptionsFm"));
    // The designed look; every showing replaces the font with the main window's.
    QFont designFont(QStringLiteral("Tahoma"));
    designFont.setPixelSize(21);
    setFont(designFont);
    resize(515, 352);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(104, 96, 345, 233);

    const auto label = [this](const char *name, const QString &caption, QRect place) {
        auto *created = new QLabel(caption, Panel1);
        created->setObjectName(QLatin1String(name));
        created->setTextFormat(Qt::PlainText);
        created->setGeometry(place);
        return created;
    };
    const auto button = [](const char *name, const QString &caption, QWidget *parent, QRect place) {
        auto *created = new QPushButton(caption, parent);
        created->setObjectName(QLatin1String(name));
        created->setGeometry(place);
        return created;
    };
    Label1 = label("Label1", QStringLiteral("Font  "), {40, 24, 55, 25});
    Label2 = label("Label2", QStringLiteral("Language  "), {40, 68, 105, 25});
    Label3 = label("Label3", QStringLiteral("Backgound color  "), {40, 112, 169, 25});

    BitBtn3 = button("BitBtn3", QStringLiteral("..."), Panel1, {160, 24, 145, 25});
    connect(BitBtn3, &QPushButton::clicked, this, &TOptionsFm::BitBtn3Click);

    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert); // a typed name is not added to the list
    // Its width follows the font, not whatever the list held at the last showing.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->setMinimumContentsLength(8);
    ComboBox1->setGeometry(160, 64, 145, 33);
    ComboBox1->setEditText(QStringLiteral("ComboBox1"));

    BitBtn4 = button("BitBtn4", QStringLiteral("..."), this, {352, 208, 57, 25});
    connect(BitBtn4, &QPushButton::clicked, this, &TOptionsFm::BitBtn4Click);

    BitBtn1 = button("BitBtn1", QStringLiteral("OK"), Panel1, {206, 160, 99, 33});
    makeOkButton(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TOptionsFm::BitBtn1Click);

    BitBtn2 = button("BitBtn2", QStringLiteral("Cancel"), Panel1, {40, 160, 105, 33});
    makeCancelButton(BitBtn2);
    connect(BitBtn2, &QPushButton::clicked, this, &TOptionsFm::BitBtn2Click);

    Label1->setBuddy(BitBtn3);
    Label2->setBuddy(ComboBox1);
    Label3->setBuddy(BitBtn4);
    setTabOrder(BitBtn3, ComboBox1);
    setTabOrder(ComboBox1, BitBtn4);
    setTabOrder(BitBtn4, BitBtn2);
    setTabOrder(BitBtn2, BitBtn1);

    m_pickerFont.Name = QStringLiteral("Tahoma");
    m_pickerFont.SetHeight(-11);
}

void TOptionsFm::changeEvent(QEvent *event) {
    FixedDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        nameControlsByTheirCaptions();
}

void TOptionsFm::nameControlsByTheirCaptions() {
    const auto caption = [](const QLabel *label) { return WindowTitle(label->text()).trimmed(); };
    BitBtn3->setAccessibleName(caption(Label1));
    BitBtn4->setAccessibleName(caption(Label3));
    ComboBox1->setAccessibleName(caption(Label2));
    ComboBox1->lineEdit()->setAccessibleName(caption(Label2));
}

FontPicker &TOptionsFm::fontPicker() {
    if (!FontDialog1)
        FontDialog1 = new FontPicker(this);
    return *FontDialog1;
}

QColorDialog &TOptionsFm::ColorPicker() {
    if (!ColorDialog1) {
        ColorDialog1 = new QColorDialog(this);
        ColorDialog1->setWindowFlag(Qt::WindowStaysOnTopHint);
        Platform::KeepOffTaskbarAtEveryShow(ColorDialog1);
    }
    return *ColorDialog1;
}

void TOptionsFm::FormShow() {
    Guarded([this] {
        takeMainWindowFont();
        layOutControls();
        m_pickerFont = MainFm.FDisplayFont;
        m_pickerColor = MainFm.FBackColor;
        ComboBox1->clear();
        ComboBox1->addItems(LanguageNames(MainFm.FLanguagePath));
        ComboBox1->setEditText(MainFm.FLanguage);
    });
}

// The designed places, with a control made wider or taller where this font needs more room;
// the other controls of its row and the rows below move along, keeping the design's margins.
void TOptionsFm::fitToPanel() {
    const int labelsLeft = 40;
    const int gap = 15; // between a caption and its control, as designed beside "Language"
    const QSize label1 = Label1->sizeHint().expandedTo({55, 25});
    const QSize label2 = Label2->sizeHint().expandedTo({105, 25});
    const QSize label3 = Label3->sizeHint().expandedTo({169, 25});
    const QSize fontButton = ButtonNeeds(*BitBtn3).expandedTo({145, 25});
    const QSize combo = ComboBox1->sizeHint().expandedTo({145, 33});
    const QSize colorButton = ButtonNeeds(*BitBtn4).expandedTo({57, 25});
    const QSize cancel = ButtonNeeds(*BitBtn2).expandedTo({105, 33});
    const QSize ok = ButtonNeeds(*BitBtn1).expandedTo({99, 33});

    // Across: the font button, the combo box, the colour button and OK all end at `right`
    // (305 as designed), far enough out for the widest caption of their rows.
    const int controlsLeft =
        std::max(160, labelsLeft + std::max(label1.width(), label2.width()) + gap);
    const int right = std::max({305, controlsLeft + std::max(fontButton.width(), combo.width()),
                                labelsLeft + label3.width() + gap + colorButton.width(),
                                labelsLeft + cancel.width() + gap + ok.width()});

    // Down: the rows at 24, 64, 112 and 160 grow with their tallest control.
    const Row fontRow{24, std::max({25, label1.height(), fontButton.height()})};
    const Row languageRow{64 + fontRow.Height - 25,
                          std::max({33, label2.height(), combo.height()})};
    const Row colorRow{112 + languageRow.Top - 64 + languageRow.Height - 33,
                       std::max({25, label3.height(), colorButton.height()})};
    const Row buttonRow{160 + colorRow.Top - 112 + colorRow.Height - 25,
                        std::max({33, cancel.height(), ok.height()})};

    placeInRow(Label1, labelsLeft, label1, fontRow);
    placeInRow(BitBtn3, controlsLeft, {right - controlsLeft, fontButton.height()}, fontRow);
    placeInRow(Label2, labelsLeft, label2, languageRow);
    placeInRow(ComboBox1, controlsLeft, {right - controlsLeft, combo.height()}, languageRow);
    placeInRow(Label3, labelsLeft, label3, colorRow);
    placeInRow(BitBtn2, labelsLeft, cancel, buttonRow);
    placeInRow(BitBtn1, right - ok.width(), ok, buttonRow);

    // Auto-size: the panel goes to the corner with BitBtn4 moving along, which leaves BitBtn4
    // level with Label3 and ending where the panel's controls end; the dialog takes the panel's
    // size.
    Panel1->setGeometry(0, 0, right + 40, buttonRow.Top + buttonRow.Height + 40);
    placeInRow(BitBtn4, right - colorButton.width(), colorButton, colorRow);
    setFixedSize(Panel1->size());
}

void TOptionsFm::BitBtn1Click() {
    Guarded([this] {
        MainFm.FBackColor = m_pickerColor;
        MainFm.FDisplayFont = m_pickerFont;
        MainFm.ApplyDisplaySettings();
        MainFm.FLanguage = ComboBox1->currentText();
        MainFm.ApplyLanguage(MainFm.FLanguage);
        QDialog::accept();
        MainFm.SaveConfig(); // kept at once: a crash later loses nothing the user chose
    });
}

void TOptionsFm::BitBtn2Click() {
    QDialog::reject();
}

// Esc and the frame's close button do what Cancel does.
void TOptionsFm::reject() {
    BitBtn2Click();
}

// The picked font is the digits' font at once: its colour shows at the next tick, its face and
// size at the next layout. Cancel of this dialog does not take it back.
void TOptionsFm::BitBtn3Click() {
    if (const std::optional<TFont> picked = pickFont(m_pickerFont)) {
        m_pickerFont = *picked;
        MainFm.FDisplayFont = *picked;
    }
}

void TOptionsFm::BitBtn4Click() {
    if (const std::optional<TColor> picked = pickColor(m_pickerColor)) {
        m_pickerColor = *picked;
        MainFm.FBackColor = *picked;
    }
}

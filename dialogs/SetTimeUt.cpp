// SPDX-License-Identifier: MIT
#include "dialogs/SetTimeUt.h"

#include "app/Guard.h"
#include "app/MainUt.h"
#include "app/QtColor.h"
#include "dialogs/TimePicker.h"
#include "values/DateTimeText.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTime>

#include <algorithm>

TSetTimeFm::TSetTimeFm(TMainFm &mainFm) : FixedDialog(mainFm) {
    createComponents();
    FormCreate();
}

void TSetTimeFm::createComponents() {
    setObjectName(QStringLiteral("SetTimeFm"));
    setWindowTitle(QStringLiteral("设定时间"));
    // The designed look; every showing replaces the font with the main window's.
    QFont designFont(QStringLiteral("楷体_GB2312"));
    designFont.setPixelSize(21);
    designFont.setBold(true);
    setFont(designFont);
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, ToQColor(clNavy));
    setPalette(colors);
    resize(493, 345);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(24, 16, 273, 121);

    Label1 = new QLabel(QStringLiteral("Time"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setGeometry(32, 20, 48, 21);

    DateTimePicker1 = new TimePicker(Panel1);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(false);
    DateTimePicker1->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    DateTimePicker1->setWrapping(true);
    DateTimePicker1->setGeometry(104, 16, 137, 29);
    Label1->setBuddy(DateTimePicker1);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    makeOkButton(BitBtn1);
    BitBtn1->setGeometry(144, 64, 96, 32);
    connect(BitBtn1, &QPushButton::clicked, this, &TSetTimeFm::BitBtn1Click);

    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    makeCancelButton(BitBtn2);
    BitBtn2->setGeometry(24, 64, 96, 32);
    connect(BitBtn2, &QPushButton::clicked, this, &TSetTimeFm::BitBtn2Click);

    // Left to right, as the buttons stand: Cancel, then OK.
    setTabOrder(DateTimePicker1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn1);
}

void TSetTimeFm::FormCreate() {
    Guarded([this] {
        const long long ms = MillisecondsOfDay(MainFm.FCountdown.FSetTime);
        DateTimePicker1->setTime(QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
    });
}

void TSetTimeFm::FormShow() {
    takeMainWindowFont();
    layOutControls();
    // Ready to type at every opening, whatever was clicked the time before: typing replaces the
    // time and Enter is OK.
    DateTimePicker1->readyToType();
}

// The designed places, with a control made wider or taller where this font needs more room;
// the other controls of its row and the rows below move along, keeping the design's margins.
void TSetTimeFm::fitToPanel() {
    const QSize label = Label1->sizeHint().expandedTo({48, 21});
    const QSize picker = DateTimePicker1->sizeHint().expandedTo({137, 29});
    const QSize button =
        ButtonNeeds(*BitBtn1).expandedTo(ButtonNeeds(*BitBtn2)).expandedTo({96, 32});

    // Across: the picker follows its label; both rows end together, as designed (241 and 240).
    const int pickerLeft = std::max(104, 32 + label.width() + 24);
    const int okLeft = std::max(144, 24 + button.width() + 24);
    const int wider =
        std::max({0, pickerLeft + picker.width() - 241, okLeft + button.width() - 240});
    const int timeRight = 241 + wider;
    const int buttonsRight = 240 + wider;

    // Down: the rows at 16 and 64 grow with their tallest control.
    const Row timeRow{16, std::max(label.height(), picker.height())};
    const Row buttonRow{64 + timeRow.Height - 29, button.height()};

    placeInRow(Label1, 32, label, timeRow);
    placeInRow(DateTimePicker1, pickerLeft, {timeRight - pickerLeft, picker.height()}, timeRow);
    placeInRow(BitBtn2, 24, button, buttonRow);
    placeInRow(BitBtn1, buttonsRight - button.width(), button, buttonRow);

    // Auto-size: the panel goes to the corner and the dialog takes its size.
    Panel1->setGeometry(0, 0, 273 + wider, buttonRow.Top + buttonRow.Height + 25);
    setFixedSize(Panel1->size());
}

void TSetTimeFm::BitBtn1Click() {
    Guarded([this] {
        const QString time = DateTimePicker1->time().toString(QStringLiteral("HH:mm:ss"));
        // A text that does not parse stops here, like any other error.
        MainFm.FCountdown.FSetTime = ParseAnchoredTime(time).value();
        MainFm.N3Click();
        QDialog::accept();
        MainFm.SaveConfig(); // kept at once: a crash later loses nothing the user chose
    });
}

void TSetTimeFm::BitBtn2Click() {
    QDialog::reject();
}

// Esc and the frame's close button do what Cancel does.
void TSetTimeFm::reject() {
    BitBtn2Click();
}

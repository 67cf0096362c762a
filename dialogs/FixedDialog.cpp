// SPDX-License-Identifier: MIT
#include "dialogs/FixedDialog.h"

#include "app/MainUt.h"
#include "app/Platform.h"

#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

QPoint CentredOn(const QRect &main, const QSize &dialog) {
    // Integer division drops the fraction toward zero, negative halves included.
    const int left = main.left() + (main.width() - dialog.width()) / 2;
    const int top = main.top() + (main.height() - dialog.height()) / 2;
    return {std::max(0, left), std::max(0, top)};
}

QSize ButtonNeeds(const QPushButton &button) {
    const QFontMetrics metrics(button.font());
    QSize content = metrics.size(Qt::TextShowMnemonic, button.text());
    if (!button.icon().isNull()) {
        const int iconSpacing = 4; // what the styles put between picture and caption
        content.rwidth() += button.iconSize().width() + iconSpacing;
        content.setHeight(std::max(content.height(), button.iconSize().height()));
    }
    const QStyle *style = button.style();
    const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
    return content + QSize(frame + margin, frame + 2);
}

TFixedDialog::TFixedDialog(TMainFm &mainFm)
    : QDialog(&mainFm, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                           Qt::WindowStaysOnTopHint),
      MainFm(mainFm) {
    setModal(false);
    Platform::KeepOffTaskbarAtEveryShow(this);
}

void TFixedDialog::changeEvent(QEvent *event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && isVisible())
        FitToPanel();
}

void TFixedDialog::TakeMainWindowFont() {
    setFont(MainFm.font());
    const QColor text = MainFm.palette().color(QPalette::WindowText);
    QPalette colors = palette();
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        colors.setColor(role, text);
    setPalette(colors);
}

void TFixedDialog::PlaceInRow(QWidget *widget, int left, QSize size, TRow row) {
    widget->setGeometry(left, row.Top + (row.Height - size.height()) / 2, size.width(),
                        size.height());
}

void TFixedDialog::MakeOkButton(QPushButton *button) {
    button->setIcon(button->style()->standardIcon(QStyle::SP_DialogOkButton));
    button->setDefault(true);
}

void TFixedDialog::MakeCancelButton(QPushButton *button) {
    button->setIcon(button->style()->standardIcon(QStyle::SP_DialogCancelButton));
}

void TFixedDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    FormShow();
    if (!m_placed) {
        m_placed = true;
        move(CentredOn(MainFm.frameGeometry(), size()));
    }
}

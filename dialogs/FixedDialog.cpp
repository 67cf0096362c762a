// SPDX-License-Identifier: MIT
#include "dialogs/FixedDialog.h"

#include "app/MainUt.h"
#include "app/Platform.h"
#include "app/QtOwnTexts.h"
#include "app/ScreenFor.h"
#include "values/KeepOnScreen.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>

#include <algorithm>

QPoint CentredOn(const QRect &main, const QSize &dialog) {
    // Integer division drops the fraction toward zero, negative halves included.
    const int left = main.left() + (main.width() - dialog.width()) / 2;
    const int top = main.top() + (main.height() - dialog.height()) / 2;
    return {std::max(0, left), std::max(0, top)};
}

void KeepFrameOnScreen(QWidget *dialog) {
    const QScreen *screen = dialog->screen();
    if (!screen)
        return;
    const QRect frame = Platform::FrameNow(dialog);
    const QPoint inside =
        KeepInside(frame, screen->availableGeometry(), Oversize::LeftAndTopInside);
    if (inside != frame.topLeft())
        dialog->move(dialog->pos() + (inside - frame.topLeft()));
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

FixedDialog::FixedDialog(TMainFm &mainFm)
    : QDialog(&mainFm, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                           Qt::WindowStaysOnTopHint),
      MainFm(mainFm) {
    NeedQtsOwnTexts(); // the context menus of its line edits, the colour picker of Options
    setModal(false);
    m_recheck.setInterval(250); // window managers that move a dialog unseen (i3)
    connect(&m_recheck, &QTimer::timeout, this, &FixedDialog::placeWholeOnScreen);
    Platform::KeepOffTaskbarAtEveryShow(this);
}

void FixedDialog::changeEvent(QEvent *event) {
    QDialog::changeEvent(event);
    const bool newTexts =
        event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange;
    if (newTexts && isVisible())
        layOutControls();
}

namespace {

// Puts each control of `container` where the mirror image of the layout has it; a panel as large
// as its container stays and has its own controls mirrored. Qt lays out a control's insides.
void MirrorPlaces(QWidget *container) {
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        if (child->geometry() == container->rect()) {
            MirrorPlaces(child);
            continue;
        }
        QRect place = child->geometry();
        place.moveLeft(container->width() - place.left() - place.width());
        child->setGeometry(place);
    }
}

} // namespace

void FixedDialog::layOutControls() {
    fitToPanel();
    // Captions that read right to left: the controls stand mirrored, captions on the right.
    if (layoutDirection() == Qt::RightToLeft)
        MirrorPlaces(this);
}

void FixedDialog::takeMainWindowFont() {
    setFont(MainFm.font());
    const QColor text = MainFm.palette().color(QPalette::WindowText);
    QPalette colors = palette();
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        colors.setColor(role, text);
    setPalette(colors);
}

void FixedDialog::placeInRow(QWidget *widget, int left, QSize size, Row row) {
    widget->setGeometry(left, row.Top + (row.Height - size.height()) / 2, size.width(),
                        size.height());
}

void FixedDialog::makeOkButton(QPushButton *button) {
    button->setIcon(button->style()->standardIcon(QStyle::SP_DialogOkButton));
    button->setDefault(true);
}

void FixedDialog::makeCancelButton(QPushButton *button) {
    button->setIcon(button->style()->standardIcon(QStyle::SP_DialogCancelButton));
}

void FixedDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    FormShow();
    // The window manager's frame is known only once the dialog is on screen, and some window
    // managers (i3) place a dialog themselves, after the program did, in several steps.
    m_shown.start();
    m_movesLeft = 6;
    m_recheck.start();
    placeWholeOnScreen();
    if (QWindow *handle = windowHandle())
        handle->installEventFilter(this);
}

void FixedDialog::done(int result) {
    if (isVisible() && windowHandle() && windowHandle()->isExposed())
        m_leftAt = Platform::FrameNow(this).topLeft();
    QDialog::done(result);
}

bool FixedDialog::eventFilter(QObject *watched, QEvent *event) {
    const bool placedByOthers = event->type() == QEvent::Expose ||
                                (event->spontaneous() && (event->type() == QEvent::Move ||
                                                          event->type() == QEvent::Resize));
    if (watched == windowHandle() && placedByOthers && isVisible() && m_shown.isValid() &&
        m_shown.elapsed() < WindowManagerSettles)
        placeWholeOnScreen();
    return QDialog::eventFilter(watched, event);
}

// Centred on the main window the first time; later where its frame was left, unless that is no
// longer whole on the main window's monitor (the timer moved to another one since). Either way
// whole on that monitor's free area, frame included.
void FixedDialog::placeWholeOnScreen() {
    if (!m_shown.isValid() || m_shown.elapsed() >= WindowManagerSettles) {
        m_recheck.stop();
        m_leftAt.reset(); // settled: from now on it stands where it is put
    }
    if (m_placed && Platform::MouseButtonHeld())
        return; // the user moves the dialog: where it goes is theirs
    const QRect main = MainFm.frameGeometry();
    // As the window system has it once the dialog is on screen; Qt's own idea before.
    const bool onScreen = windowHandle() && windowHandle()->isExposed();
    const QRect frame = onScreen ? Platform::FrameNow(this) : frameGeometry();
    const QPoint client = onScreen ? Platform::ClientOriginNow(this) : geometry().topLeft();
    const QScreen *screen = ScreenFor(main.center());
    const QRect available = screen ? screen->availableGeometry() : frame;
    QRect placed = frame;
    if (m_leftAt)
        placed.moveTopLeft(*m_leftAt);
    if (!m_placed || !available.contains(placed))
        placed.moveTopLeft(CentredOn(main, placed.size()));
    placed.moveTopLeft(KeepInside(placed, available, Oversize::LeftAndTopInside));
    m_placed = true;
    // The client area goes where the frame, as it stands around it now, is whole. A window
    // manager that would not have it there is not fought for long.
    if (placed.topLeft() != frame.topLeft() && m_movesLeft-- > 0)
        setGeometry(QRect(placed.topLeft() + (client - frame.topLeft()), size()));
}

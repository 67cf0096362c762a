// SPDX-License-Identifier: MIT
#include "app/TrayIcon.h"

#include "app/ScreenFor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

QPoint TrayMenuPosition(const QRect &icon, const QPoint &pointer, const QRect &screen) {
    if (!icon.isValid())
        return pointer;
    // The menu keeps itself on the screen; from the icon's far edge it would cover the icon.
    if (icon.center().y() > screen.center().y())
        return icon.topLeft();
    return icon.bottomLeft() + QPoint(0, 1);
}

namespace {

// How long Qt may take to say that a hidden window has lost the keyboard: it waits for the
// keyboard to come back to one of the program's windows first.
constexpr int FocusLossReportedMs = 600;

// Opens `menu` at `at` once Qt knows where the keyboard is. Right after Hide, the window that had
// the keyboard is gone but Qt still counts it focused, and it tells of the loss a moment later
// (at once on an idle machine, late on a busy one): a menu opened in between closes with that
// news, and a click on the tray icon would seem to do nothing.
void PopupOnceFocusSettled(QMenu *menu, QPoint at) {
    const QWindow *focus = QGuiApplication::focusWindow();
    if (!focus || focus->isVisible()) {
        menu->popup(at);
        return;
    }
    auto *waiting = new QObject(menu); // ends both ways of being told, whichever comes first
    const auto open = [waiting, menu, at] {
        if (waiting->property("done").toBool())
            return;
        waiting->setProperty("done", true);
        waiting->deleteLater();
        menu->popup(at);
    };
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, waiting, open);
    QTimer::singleShot(FocusLossReportedMs, waiting, open);
}

} // namespace

TrayIcon::TrayIcon(const QIcon &icon, QObject *parent) : QObject(parent), m_picture(icon) {}

TrayIcon::~TrayIcon() = default;

void TrayIcon::setMenu(QMenu *menu) {
    m_menu = menu;
    if (m_icon)
        m_icon->setContextMenu(menu);
}

void TrayIcon::show() {
    if (m_icon)
        return;
    m_icon = std::make_unique<QSystemTrayIcon>(m_picture);
    // The right button opens the menu through Qt; the left one is routed here.
    m_icon->setContextMenu(m_menu);
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why != QSystemTrayIcon::Trigger || !m_menu)
                    return;
                const QPoint pointer = QCursor::pos();
                const QRect icon = m_icon->geometry();
                const QScreen *screen =
                    icon.isValid() ? ScreenFor(icon.center()) : ScreenFor(pointer);
                PopupOnceFocusSettled(
                    m_menu, TrayMenuPosition(icon, pointer, screen ? screen->geometry() : QRect()));
            });
    m_icon->setToolTip(m_hint);
    m_icon->show();
    emit iconShown();
}

QRect TrayIcon::iconGeometry() const {
    return m_icon ? m_icon->geometry() : QRect();
}

void TrayIcon::setHint(const QString &hint) {
    // A tooltip on screen (the one Qt draws for an XEmbed tray icon) keeps the text it was shown
    // with until the pointer leaves: it follows the time left instead.
    if (QToolTip::isVisible() && QToolTip::text() == m_hint && !m_hint.isEmpty())
        QToolTip::showText(QCursor::pos(), hint);
    m_hint = hint;
    if (m_icon)
        m_icon->setToolTip(hint);
}

void TrayIcon::showNotice(const QString &title, const QString &text, int seconds) {
    if (m_icon)
        m_icon->showMessage(title, text, QSystemTrayIcon::Information, seconds * 1000);
}

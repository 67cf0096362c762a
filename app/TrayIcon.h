// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSystemTrayIcon>

#include <memory>

class QMenu;

// Where the tray menu opens: at the icon the tray reports, below it on a panel in the upper half
// of the screen and above it in the lower half; at the pointer when the tray reports no place.
QPoint TrayMenuPosition(const QRect &icon, const QPoint &pointer, const QRect &screen);

// The tray icon as the main window uses it: a fixed picture, the time left as its tooltip, and the
// context menu on a left or a right press. The icon itself is put in the tray by show(), which
// the window calls once it is on screen, so that the tray's set-up (a D-Bus probe among it) does
// not delay the first show. How the time-up goes out is TimeUpAlert's choice.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(const QIcon &icon, QObject *parent = nullptr);
    ~TrayIcon() override;

    // The menu a press on the icon opens; the window makes it once its digits are on screen.
    void setMenu(QMenu *menu);

    // Puts the icon in the tray; a tray that appears later is used then.
    void show();
    bool isShown() const { return m_icon != nullptr; }
    // Where the icon stands (global coordinates); invalid before show() or where the tray does
    // not say.
    QRect iconGeometry() const;
    void setHint(const QString &hint);
    const QString &hint() const { return m_hint; }
    // The system's own notice from the icon (Platform::TrayShowsNotices), once it is shown.
    void showNotice(const QString &title, const QString &text, int seconds);

signals:
    // The icon is in the tray (show() was called).
    void iconShown();

private:
    QIcon m_picture;
    QMenu *m_menu = nullptr;
    QString m_hint; // the tooltip, kept until the icon exists
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

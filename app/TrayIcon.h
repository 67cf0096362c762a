// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

class QMenu;

// The tray icon as the main window uses it: a fixed picture, the time left as its tooltip, the
// context menu on a left or a right press, and one balloon at a time. The icon itself is put in
// the tray by Show(), which the window calls once it is on screen, so that the tray's set-up
// (a D-Bus probe among it) does not delay the first show.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(const QIcon &icon, QMenu *menu, QObject *parent = nullptr);
    ~TrayIcon() override;

    // Puts the icon in the tray; a tray that appears later is used then.
    void Show();
    void SetHint(const QString &hint);
    const QString &Hint() const { return m_hint; }
    // Replaces any balloon still on screen. Carriage returns become line breaks, since some
    // notification layers would show them as blanks.
    void ShowBalloon(const QString &title, const QString &text, int seconds);

signals:
    // The balloon asked for, its text as given (before carriage returns become line breaks).
    void balloonShown(const QString &title, const QString &text);

private:
    QIcon m_picture;
    QMenu *m_menu;
    QString m_hint; // the tooltip, kept until the icon exists
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

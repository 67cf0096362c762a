// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QSystemTrayIcon>

class QMenu;

// The tray icon as the main window uses it: a fixed picture, the time left as its tooltip, the
// context menu on a left or a right press, and one balloon at a time.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(const QIcon &icon, QMenu *menu, QObject *parent = nullptr);

    void SetHint(const QString &hint);
    QString Hint() const { return m_icon.toolTip(); }
    // Replaces any balloon still on screen. Carriage returns become line breaks, since some
    // notification layers would show them as blanks.
    void ShowBalloon(const QString &title, const QString &text, int seconds);
    QSystemTrayIcon &Icon() { return m_icon; }

signals:
    void balloonShown(const QString &title, const QString &text);

private:
    QSystemTrayIcon m_icon;
    QMenu *m_menu;
};

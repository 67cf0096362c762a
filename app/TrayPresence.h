// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

// Whether the desktop has a tray now, known without asking the desktop at each look. Qt's own
// answer on a StatusNotifier desktop (KDE Plasma, GNOME's AppIndicator) opens a bus connection of
// its own and waits for four answers on the GUI thread each time, which a hidden window's
// look at every tick cannot afford. So on a session bus the watcher
// (org.kde.StatusNotifierWatcher) is followed as it changes, with no call waited for, and
// otherwise the X11 tray (XEmbed) is looked for as Qt does (platform/TrayPresenceDBus.cpp).
// Without D-Bus (Windows) Qt's answer is cheap and is taken (platform/TrayPresenceNone.cpp).
class TrayPresence : public QObject {
    Q_OBJECT
public:
    explicit TrayPresence(QObject *parent = nullptr);

    // Starts following the desktop's tray; the first answers come later, and until they are in
    // (or before the start) Qt's own answer is given. Does nothing the second time.
    void start();
    // Whether there is a tray now.
    bool available() const;
    // Whether the answers are the program's own (the first ones are in), no longer Qt's.
    bool known() const { return m_known; }

signals:
    // A StatusNotifier tray came or went (nothing is said of an X11 tray).
    void changed();

private slots:
    // The watcher's StatusNotifierHostRegistered and StatusNotifierHostUnregistered signals.
    void onHostsChanged();

private:
    // Asks the watcher whether a host is registered; only the answer to the latest question
    // counts.
    void askHost();
    void setHost(bool registered);

    bool m_started = false;
    bool m_known = false;          // the first answers are in (always, where Qt's are cheap)
    bool m_hostRegistered = false; // the watcher says a StatusNotifier host is there
    QString m_watcherOwner;        // the watcher's unique bus name, empty while there is none
    quint64 m_questions = 0;       // questions asked of the watcher, to know the latest answer
};

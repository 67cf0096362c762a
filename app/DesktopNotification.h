// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

// What one time-up notification says.
struct TNotice {
    QString AppName;
    quint32 ReplacesId = 0; // the notification it takes the place of, 0 for none
    QString Title;
    QString Text; // as the program words it: carriage returns for line breaks
    int Seconds = 10;
};

// The arguments of org.freedesktop.Notifications.Notify for `notice`, in the call's order.
QVariantList NotifyArguments(const TNotice &notice);

// The desktop's notification service (org.freedesktop.Notifications on the session bus), with
// everything a notification needs settled beforehand, so that at time-up only the call goes out
// and the event loop never waits for the answer. Each notification replaces the one before it.
class DesktopNotification : public QObject {
    Q_OBJECT
public:
    // How long a notification may take to be answered before it counts as not seen.
    static constexpr int NoticeDeadlineMs = 2000;

    explicit DesktopNotification(QObject *parent = nullptr);
    ~DesktopNotification() override;

    // Connects to the session bus and starts following whether a service is there; the answers
    // come later. Does nothing the second time.
    void start();
    // Whether a service runs has been learnt (serviceKnown was sent).
    bool known() const { return m_known; }
    // A service is running now.
    bool running() const { return m_running; }
    // The bus would start a service on the first call.
    bool activatable() const { return m_activatable; }
    // Builds the call for this text ahead of the time it is sent.
    void prepare(const QString &title, const QString &text, int seconds);
    // Sends the notice, built already unless the text changed; false without a bus.
    bool send(const QString &title, const QString &text, int seconds);
    // The id the service gave the last notification of this run, 0 before its answer.
    quint32 lastId() const { return m_lastId; }

signals:
    // The service has answered a notification with its id.
    void delivered(quint32 id);
    // A notification sent was refused, or not answered within NoticeDeadlineMs.
    void failed();
    // Whether a service runs has been learnt, or has changed.
    void runningChanged(bool running);
    // The first answer on whether a service runs is in (or there is no bus to ask).
    void serviceKnown();

private:
    // What the bus of each system does (platform/Notification*.cpp).
    struct PreparedCall;
    void watchService(); // asks whether a service runs and follows it; markKnown() once known
    void buildCall();    // the Notify call for m_notice
    void callService();  // sends the call built; the answer comes as delivered or failed
    void markKnown();
    void setRunning(bool running);

    bool m_started = false;
    bool m_known = false;       // serviceKnown was sent
    bool m_connected = false;   // the session bus is reachable
    bool m_running = false;     // the service's name has an owner
    bool m_activatable = false; // the bus can start the service
    quint32 m_lastId = 0;
    TNotice m_notice;                     // what m_call says
    std::unique_ptr<PreparedCall> m_call; // the Notify call, ready to go
};

// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

// What one time-up notification says.
struct Notice {
    QString AppName;
    quint32 ReplacesId = 0; // the notification it takes the place of, 0 for none
    QString Title;
    QString Text;         // as the program words it: carriage returns for line breaks
    QString Body;         // as it is shown: no line breaks at its ends (NoticeBody of Text)
    int Seconds = 10;     // how long the program's own balloon stays; a notification stays
    QString RestartLabel; // the action that restarts the countdown ("Restart")
    QString ShowLabel;    // the default action, a click on the notice: shows the timer
};

// The keys of the notice's actions, as ActionInvoked names them.
inline const QString RestartAction = QStringLiteral("restart");
inline const QString ShowAction = QStringLiteral("default");

// The arguments of org.freedesktop.Notifications.Notify for `notice`, in the call's order: a
// notice that stays until the user deals with it (no expiry, critical urgency, as desktops keep
// an alarm), with its two actions.
QVariantList NotifyArguments(const Notice &notice);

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
    // Builds the call for this notice ahead of the time it is sent.
    void prepare(const Notice &notice);
    // Sends the notice prepared; false without a bus.
    bool send();
    // Takes the notice off the screen (the countdown started again): the one shown, or the one
    // still to be answered as soon as its answer comes.
    void withdraw();
    // The program ends: the notice on screen goes with it, waiting a moment for the bus to take
    // the request, since nothing will send it later.
    void withdrawAtTheEnd();
    // The id the service gave the notification on screen, 0 for none.
    quint32 lastId() const { return m_lastId; }

signals:
    // The service has answered a notification with its id.
    void delivered(quint32 id);
    // A notification sent was refused, or not answered within NoticeDeadlineMs.
    void failed();
    // The user chose one of the notice's actions (RestartAction, ShowAction).
    void actionInvoked(const QString &action);
    // The first answer on whether a service runs is in (or there is no bus to ask).
    void serviceKnown();
    // A notice was taken off the screen (CloseNotification was sent for it).
    void takenBack(quint32 id);

private slots:
    // The service's signals (platform/NotificationDBus.cpp).
    void onActionInvoked(quint32 id, const QString &action);
    void onNotificationClosed(quint32 id, quint32 reason);

private:
    // What the bus of each system does (platform/Notification*.cpp).
    struct PreparedCall;
    void watchService(); // asks whether a service runs and follows it; markKnown() once known
    void buildCall();    // the Notify call for m_notice
    void callService();  // sends the call built; the answer comes as delivered or failed
    void closeOnScreen(quint32 id, int waitMs = 0); // CloseNotification; 0: do not wait
    void takeBack(quint32 id, int waitMs = 0);      // closeOnScreen, and says so
    void markKnown();
    // The service answered the call sent as number `call` with `id` (0: refused).
    void answered(quint64 call, quint32 id);
    void overdue(quint64 call);

    bool m_started = false;
    bool m_known = false;       // serviceKnown was sent
    bool m_connected = false;   // the session bus is reachable
    bool m_running = false;     // the service's name has an owner
    bool m_activatable = false; // the bus can start the service
    quint32 m_lastId = 0;
    quint64 m_calls = 0;          // calls sent so far; the last one is the one that counts
    bool m_lastAnswered = false;  // the last call has its answer
    bool m_lastOverdue = false;   // the last call passed its deadline: the balloon took over
    bool m_lastWithdrawn = false; // the last call's notice is to go as soon as it is answered
    Notice m_notice;              // what m_call says
    std::unique_ptr<PreparedCall> m_call; // the Notify call, ready to go
};

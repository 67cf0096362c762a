// SPDX-License-Identifier: MIT
#include "app/DesktopNotification.h"
#include "app/Platform.h"
#include "app/TimeUpAlert.h"
#include "app/TrayBalloon.h"
#include "app/TrayIcon.h"
#include "values/NoticeText.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolTip>
#include <QWidget>

namespace {

// The program's own balloons, shown or not.
QList<TrayBalloon *> Balloons() {
    QList<TrayBalloon *> found;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *balloon = qobject_cast<TrayBalloon *>(widget))
            found.append(balloon);
    return found;
}

QStringList Texts(const QWidget *widget) {
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    return texts;
}

// Set by fake_notification_service.py, which runs this test beside a notification service of its
// own on a private session bus and checks the calls it received.
bool WithFakeService() {
    return qEnvironmentVariableIsSet("COUNTDOWN_FAKE_NOTIFICATIONS");
}

// A service that refuses ("refuse"), never answers ("hang") or answers after the deadline
// ("late"); empty for one that works.
QString ServiceFault() {
    const QString fault = qEnvironmentVariable("COUNTDOWN_FAKE_NOTIFICATIONS");
    return fault == QLatin1String("1") ? QString() : fault;
}

// What the window hands the alert: its texts and the captions of its two actions.
Notice MadeNotice(const QString &title, const QString &text) {
    Notice notice;
    notice.Title = title;
    notice.Text = text;
    notice.Seconds = 10;
    notice.RestartLabel = QStringLiteral("&Restart");
    notice.ShowLabel = QStringLiteral("&Show");
    return notice;
}

} // namespace

class TestNotification : public QObject {
    Q_OBJECT
private slots:
    void bodyHasNoBlankLinesAtItsEnds_data();
    void bodyHasNoBlankLinesAtItsEnds();
    void notifyArgumentsAskForANoticeThatStays();
    void theServiceOrTheBalloon_data();
    void theServiceOrTheBalloon();
    void noServiceFallsBackToTheBalloon();
    void systemShowsTheNoticeWhereTheTrayHasOne();
    void serviceGetsTheAlertAndEachReplacesTheLast();
    void aFailedNotificationFallsBackToTheBalloon();
    void aTooltipOnScreenFollowsTheTimeLeft();
};

void TestNotification::bodyHasNoBlankLinesAtItsEnds_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("body");
    QTest::newRow("framed by carriage returns") << "\r时间到了！\r\r" << QStringLiteral("时间到了！");
    QTest::newRow("inner breaks kept") << "\r\nTime\rup\r\n\n" << "Time\nup";
    QTest::newRow("inner CR LF is one break") << "a\r\nb" << "a\nb";
    QTest::newRow("inner blank line kept") << "a\r\rb\r" << "a\n\nb";
    QTest::newRow("only breaks") << "\r\r\n" << "";
    QTest::newRow("spaces are text") << " a " << " a ";
    // clang-format on
}

void TestNotification::bodyHasNoBlankLinesAtItsEnds() {
    QFETCH(QString, text);
    QFETCH(QString, body);
    QCOMPARE(NoticeBody(text), body);
}

void TestNotification::notifyArgumentsAskForANoticeThatStays() {
    Notice notice = MadeNotice(QStringLiteral("倒计时器"), QStringLiteral("\r时间到了！\r\r"));
    notice.AppName = QStringLiteral("countdown-timer");
    notice.ReplacesId = 7;
    notice.Body = NoticeBody(notice.Text);
    const QVariantList arguments = NotifyArguments(notice);
    QCOMPARE(arguments.size(), 8);
    QCOMPARE(arguments.at(0).toString(), QStringLiteral("countdown-timer"));
    QCOMPARE(arguments.at(1).metaType(), QMetaType::fromType<quint32>());
    QCOMPARE(arguments.at(1).toUInt(), 7u);
    QCOMPARE(arguments.at(2).toString(), QStringLiteral("org.tarnovel.CountdownTimer"));
    QCOMPARE(arguments.at(3).toString(), QStringLiteral("倒计时器"));
    QCOMPARE(arguments.at(4).toString(), QStringLiteral("时间到了！"));
    // A click on the notice shows the timer; its Restart, captioned as in the menu, restarts.
    QCOMPARE(arguments.at(5).metaType(), QMetaType::fromType<QStringList>());
    QCOMPARE(arguments.at(5).toStringList(),
             QStringList({"default", "Show", "restart", "Restart"}));
    const QVariantMap hints = arguments.at(6).toMap();
    // A byte on the bus, as the protocol has it; an int would be refused by some services.
    // Critical: kept on screen as an alarm is.
    QCOMPARE(hints.value(QStringLiteral("urgency")).metaType(), QMetaType::fromType<uchar>());
    QCOMPARE(hints.value(QStringLiteral("urgency")).toInt(), 2);
    QCOMPARE(hints.value(QStringLiteral("sound-name")).toString(),
             QStringLiteral("alarm-clock-elapsed"));
    QCOMPARE(hints.value(QStringLiteral("desktop-entry")).toString(),
             QStringLiteral("org.tarnovel.CountdownTimer"));
    QCOMPARE(arguments.at(7).metaType(), QMetaType::fromType<qint32>());
    QCOMPARE(arguments.at(7).toInt(), 0); // never expires
}

void TestNotification::theServiceOrTheBalloon_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("startable");
    QTest::addColumn<bool>("iconShown");
    QTest::addColumn<bool>("tray");
    QTest::addColumn<bool>("service");
    QTest::newRow("a service runs") << true << false << true << true << true;
    QTest::newRow("startable, an icon in the tray: the balloon") << false << true << true << true << false;
    QTest::newRow("startable, no tray") << false << true << true << false << true;
    QTest::newRow("startable, no icon yet") << false << true << false << true << true;
    QTest::newRow("no service at all: the balloon") << false << false << true << false << false;
    // clang-format on
}

void TestNotification::theServiceOrTheBalloon() {
    QFETCH(bool, running);
    QFETCH(bool, startable);
    QFETCH(bool, iconShown);
    QFETCH(bool, tray);
    QFETCH(bool, service);
    QCOMPARE(NotifyThroughTheService(running, startable, iconShown, tray), service);
}

// Windows: the tray icon's own notice, nothing of the program's built for it.
void TestNotification::systemShowsTheNoticeWhereTheTrayHasOne() {
    if (!Platform::TrayShowsNotices())
        QSKIP("the tray shows no notices of its own here");
    QMenu menu;
    TrayIcon tray(QIcon(), &menu);
    TimeUpAlert alert(&tray, &QSystemTrayIcon::isSystemTrayAvailable);
    alert.prepare(MadeNotice(QStringLiteral("T"), QStringLiteral("\rx\r\r")));
    QSignalSpy alerts(&alert, &TimeUpAlert::alertRaised);
    QCOMPARE(alert.raiseAlert(), TimeUpAlert::Route::None);
    tray.show();
    alert.getReady();
    QCOMPARE(alert.raiseAlert(), TimeUpAlert::Route::TrayNotice);
    QCOMPARE(alerts.count(), 2);
    QVERIFY(Balloons().isEmpty());
}

void TestNotification::noServiceFallsBackToTheBalloon() {
    if (WithFakeService())
        QSKIP("a notification service runs");
    if (Platform::TrayShowsNotices())
        QSKIP("the system shows the tray's notices");
    QMenu menu;
    TrayIcon tray(QIcon(), &menu);
    TimeUpAlert alert(&tray, &QSystemTrayIcon::isSystemTrayAvailable);
    alert.prepare(MadeNotice(QStringLiteral("T"), QStringLiteral("\rx\r\r")));
    QSignalSpy alerts(&alert, &TimeUpAlert::alertRaised);
    // Before the tray icon exists there is nothing to show a balloon at.
    QCOMPARE(alert.raiseAlert(), TimeUpAlert::Route::None);
    tray.show();
    QVERIFY(!alert.notification().running());
    // Nothing is built at start; once the alert is near and no service is known to run, the
    // balloon is built and waits, unshown.
    QTest::qWait(0);
    QVERIFY(Balloons().isEmpty());
    alert.getReady();
    QTRY_COMPARE_WITH_TIMEOUT(Balloons().size(), 1, 10000);
    TrayBalloon *balloon = Balloons().at(0);
    QVERIFY(!balloon->isVisible());
    QCOMPARE(alert.raiseAlert(), TimeUpAlert::Route::Balloon);
    QVERIFY(balloon->isVisible());
    QCOMPARE(Texts(balloon), QStringList({QStringLiteral("T"), QStringLiteral("x")}));
    QCOMPARE(alerts.count(), 2);
    QCOMPARE(alerts.at(1).at(1).toString(), QStringLiteral("\rx\r\r"));

    // Another alert replaces the text of the balloon on screen; a click closes it.
    alert.prepare(MadeNotice(QStringLiteral("T"), QStringLiteral("y\r")));
    QCOMPARE(alert.raiseAlert(), TimeUpAlert::Route::Balloon);
    QCOMPARE(Balloons(), QList<TrayBalloon *>({balloon}));
    QCOMPARE(Texts(balloon), QStringList({QStringLiteral("T"), QStringLiteral("y")}));
    QTest::mouseClick(balloon, Qt::LeftButton);
    QVERIFY(!balloon->isVisible());
}

// A notification refused, or not answered in time, still reaches the user: as the program's own
// balloon, once.
void TestNotification::aFailedNotificationFallsBackToTheBalloon() {
    if (ServiceFault().isEmpty())
        QSKIP("runs beside fake_notification_service.py --fault=...");
    QMenu menu;
    TrayIcon tray(QIcon(), &menu);
    TimeUpAlert alert(&tray, &QSystemTrayIcon::isSystemTrayAvailable);
    alert.prepare(MadeNotice(QStringLiteral("T"), QStringLiteral("\rx\r\r")));
    tray.show();
    QTRY_VERIFY_WITH_TIMEOUT(alert.notification().running(), 10000);
    QSignalSpy fellBack(&alert, &TimeUpAlert::fellBackToBalloon);
    QCOMPARE(alert.raiseAlert(), TimeUpAlert::Route::Notification);
    QSignalSpy takenBack(&alert.notification(), &DesktopNotification::takenBack);
    QTRY_COMPARE_WITH_TIMEOUT(fellBack.count(), 1, DesktopNotification::NoticeDeadlineMs + 5000);
    QCOMPARE(Balloons().size(), 1);
    QVERIFY(Balloons().at(0)->isVisible());
    QCOMPARE(Texts(Balloons().at(0)), QStringList({QStringLiteral("T"), QStringLiteral("x")}));
    // A notice answered after the balloon came would be a second alert: it is taken back at once.
    if (ServiceFault() == QLatin1String("late")) {
        QTRY_COMPARE_WITH_TIMEOUT(takenBack.count(), 1, 15000);
        QCOMPARE(alert.notification().lastId(), 0u);
    }
    QCOMPARE(fellBack.count(), 1);
}

// The pointer rests on the tray icon: the tooltip it shows follows the time left, and one of
// another window is left alone.
void TestNotification::aTooltipOnScreenFollowsTheTimeLeft() {
    QMenu menu;
    TrayIcon tray(QIcon(), &menu);
    TimeUpAlert alert(&tray, &QSystemTrayIcon::isSystemTrayAvailable);
    tray.setHint(QStringLiteral("Time left:  00:00:05 "));
    QWidget other;
    other.show();
    QToolTip::showText(QPoint(100, 100), QStringLiteral("Time left:  00:00:05 "), &other);
    QTRY_VERIFY(QToolTip::isVisible());
    tray.setHint(QStringLiteral("Time left:  00:00:04 "));
    QCOMPARE(QToolTip::text(), QStringLiteral("Time left:  00:00:04 "));
    QToolTip::showText(QPoint(100, 100), QStringLiteral("another window's"), &other);
    tray.setHint(QStringLiteral("Time left:  00:00:03 "));
    QCOMPARE(QToolTip::text(), QStringLiteral("another window's"));
    QToolTip::hideText();
}

void TestNotification::serviceGetsTheAlertAndEachReplacesTheLast() {
    if (!WithFakeService() || !ServiceFault().isEmpty())
        QSKIP("runs beside fake_notification_service.py");
    QMenu menu;
    TrayIcon tray(QIcon(), &menu);
    TimeUpAlert alert(&tray, &QSystemTrayIcon::isSystemTrayAvailable);
    alert.prepare(MadeNotice(QStringLiteral("倒计时器"), QStringLiteral("\r时间到了！\r\r")));
    tray.show();
    QTRY_VERIFY_WITH_TIMEOUT(alert.notification().running(), 10000);
    QSignalSpy delivered(&alert.notification(), &DesktopNotification::delivered);
    QCOMPARE(alert.raiseAlert(), TimeUpAlert::Route::Notification);
    QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 1, 10000);
    const quint32 first = alert.notification().lastId();
    QVERIFY(first != 0);
    QCOMPARE(alert.raiseAlert(), TimeUpAlert::Route::Notification);
    QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 2, 10000);
    // The service answers a replacement with the id it replaced.
    QCOMPARE(alert.notification().lastId(), first);

    // The user chooses Restart, then clicks the notice: the fake service reports both soon after
    // it answered the second notice.
    QSignalSpy restart(&alert, &TimeUpAlert::restartChosen);
    QSignalSpy show(&alert, &TimeUpAlert::showChosen);
    QTRY_COMPARE_WITH_TIMEOUT(restart.count(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(show.count(), 1, 10000);

    // The countdown starts again: the notice is taken off the screen, once.
    QSignalSpy takenBack(&alert.notification(), &DesktopNotification::takenBack);
    alert.withdraw();
    alert.withdraw();
    QCOMPARE(takenBack.count(), 1);
    QCOMPARE(takenBack.at(0).at(0).toUInt(), first);
    QCOMPARE(alert.notification().lastId(), 0u);

    // A new notice, a new one on screen; it goes when the program ends, the end waiting for it.
    QCOMPARE(alert.raiseAlert(), TimeUpAlert::Route::Notification);
    QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 3, 10000);
    const quint32 last = alert.notification().lastId();
    QVERIFY(last != 0 && last != first);
    alert.withdrawAtTheEnd();
    QCOMPARE(takenBack.count(), 2);
    QCOMPARE(takenBack.at(1).at(0).toUInt(), last);
}

int main(int argc, char *argv[]) {
    // No session bus unless the fake service gave one: the test decides what the program sees.
    if (!WithFakeService())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/countdown-test-bus");
    QApplication application(argc, argv);
    TestNotification test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_notification.moc"

// SPDX-License-Identifier: MIT
// The window's tray beside a StatusNotifier watcher of our own (fake_status_notifier_watcher.py,
// on a private session bus), which counts the calls it gets and is steered from here.
#include "app/MainUt.h"
#include "app/TimeUpAlert.h"
#include "app/TrayPresence.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Calls the fake's control; the test waits for its answer, the window under test never does.
QVariant Control(const QString &method, const QVariantList &arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.tarnovel.CountdownTests.TrayControl"), QStringLiteral("/Control"),
        QStringLiteral("org.tarnovel.CountdownTests.TrayControl"), method);
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage)
        qFatal("the fake watcher's %s failed: %s", qPrintable(method),
               qPrintable(reply.errorMessage()));
    return reply.arguments().value(0);
}

void SetHost(bool registered) {
    Control(QStringLiteral("SetHost"), {registered});
}

void OwnWatcher(bool owned) {
    Control(QStringLiteral("OwnWatcher"), {owned});
}

uint WatcherCalls() {
    return Control(QStringLiteral("Calls")).toUInt();
}

uint BusConnections() {
    return Control(QStringLiteral("Connections")).toUInt();
}

// The real window (its own tray answer, not a test's), shown, counting, writing nothing.
std::unique_ptr<TMainFm> ShownWindow() {
    static QTemporaryDir folder;
    auto window = std::make_unique<TMainFm>(folder.path());
    window->FConfigPath.clear();
    window->show();
    // Until then the answer is Qt's, which asks the desktop each time.
    if (!QTest::qWaitFor([&window] { return window->trayPresence().known(); }, 10000))
        qWarning("the tray was never known");
    return window;
}

// Hide, chosen until the window takes it: a change of the tray is known a moment later.
bool HiddenByTheUser(TMainFm &window) {
    window.N13Click();
    return !window.isVisible();
}

} // namespace

class TestTrayPresence : public QObject {
    Q_OBJECT
private slots:
    void init();
    void hiddenWindowAsksTheDesktopNothingAtEachTick();
    void hiddenWindowComesBackWhenTheTrayGoes_data();
    void hiddenWindowComesBackWhenTheTrayGoes();
};

void TestTrayPresence::init() {
    OwnWatcher(true);
    SetHost(true);
}

// Ten ticks of a hidden window: the tray is known, the watcher hears nothing of the program and
// no connection to the bus is made.
void TestTrayPresence::hiddenWindowAsksTheDesktopNothingAtEachTick() {
    const auto w = ShownWindow();
    QVERIFY(w->trayPresence().known());
    QTRY_VERIFY(HiddenByTheUser(*w));
    const uint calls = WatcherCalls();
    const uint connections = BusConnections();
    for (int tick = 0; tick < 10; ++tick) {
        w->Timer1Timer();
        QCoreApplication::processEvents();
    }
    QCOMPARE(BusConnections(), connections);
    QCOMPARE(WatcherCalls(), calls);
    QVERIFY(!w->isVisible());
    QVERIFY(w->alert().trayAvailable());
}

// The tray goes, the panel showing tray icons or the watcher itself (the desktop's shell ended):
// the window comes back, and cannot be hidden until a tray is there again.
void TestTrayPresence::hiddenWindowComesBackWhenTheTrayGoes_data() {
    QTest::addColumn<bool>("watcherGoes");
    QTest::newRow("host unregistered") << false;
    QTest::newRow("watcher gone") << true;
}

void TestTrayPresence::hiddenWindowComesBackWhenTheTrayGoes() {
    QFETCH(bool, watcherGoes);
    const auto trayThere = [watcherGoes](bool there) {
        watcherGoes ? OwnWatcher(there) : SetHost(there);
    };
    const auto w = ShownWindow();
    QVERIFY(w->trayPresence().known());
    QTRY_VERIFY(HiddenByTheUser(*w));
    trayThere(false);
    QTRY_VERIFY(w->isVisible());
    QVERIFY(!w->alert().trayAvailable());
    w->N13Click();
    QVERIFY(w->isVisible()); // Hide refused: nothing could bring the window back
    trayThere(true);
    QTRY_VERIFY(HiddenByTheUser(*w));
    QVERIFY(w->alert().trayAvailable());
}

QTEST_MAIN(TestTrayPresence)
#include "test_traypresence.moc"

// SPDX-License-Identifier: MIT
#include "program/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// A start of the program with `folder`, on a thread of its own, as another process would be:
// the running one answers from its event loop.
bool StartElsewhere(const QString &folder) {
    std::atomic<bool> handedOver{false};
    std::atomic<bool> done{false};
    std::thread start([&] {
        handedOver = SingleInstance(folder).handOver();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    start.join();
    return handedOver;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void aSecondStartInTheSameFolderHandsOver();
    void anotherFolderIsAnotherTimer();
    void aSocketLeftByAKilledCopyIsTakenOver();
    void noFolderKeepsNoPlace();
};

void TestSingleInstance::aSecondStartInTheSameFolderHandsOver() {
    QTemporaryDir folder;
    SingleInstance running(folder.path());
    int forward = 0;
    QVERIFY(running.listen([&forward] { ++forward; }));
    QVERIFY(StartElsewhere(folder.path()));
    QTRY_COMPARE(forward, 1);
    // The same folder spelled another way is the same folder.
    QVERIFY(StartElsewhere(folder.path() + QStringLiteral("/.")));
    QTRY_COMPARE(forward, 2);
}

void TestSingleInstance::anotherFolderIsAnotherTimer() {
    QTemporaryDir one, other;
    SingleInstance running(one.path());
    QVERIFY(running.listen([] {}));
    QVERIFY(!StartElsewhere(other.path()));
    SingleInstance second(other.path());
    QVERIFY(second.listen([] {}));
}

// A copy killed with -9 leaves its socket file behind; nobody answers on it.
void TestSingleInstance::aSocketLeftByAKilledCopyIsTakenOver() {
    QTemporaryDir folder;
    const QString name = SingleInstance::serverName(folder.path());
    const QString path = QDir::temp().filePath(name);
    {
        QLocalServer killed;
        QVERIFY(killed.listen(name));
        if (!killed.fullServerName().startsWith(u'/'))
            QSKIP("named pipes leave nothing behind");
        QFile::rename(path, path + QStringLiteral(".kept"));
    }
    QVERIFY(QFile::rename(path + QStringLiteral(".kept"), path)); // as the killed copy left it
    QVERIFY(!StartElsewhere(folder.path()));
    SingleInstance next(folder.path());
    int forward = 0;
    QVERIFY(next.listen([&forward] { ++forward; }));
    QVERIFY(StartElsewhere(folder.path()));
    QTRY_COMPARE(forward, 1);
}

void TestSingleInstance::noFolderKeepsNoPlace() {
    SingleInstance none{QString()};
    QVERIFY(!none.handOver());
    QVERIFY(!none.listen([] {}));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"

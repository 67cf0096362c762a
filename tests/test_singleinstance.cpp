// SPDX-License-Identifier: MIT
#include "program/SingleInstance.h"
#include "tests/ChildLine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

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

// A place nobody holds: the next start finds nobody, takes the place, and is told of the start
// after it.
bool TheNextStartRunsAndHearsTheOneAfter(const QString &folder) {
    const auto failed = [](const char *step) {
        qWarning("%s", step);
        return false;
    };
    if (StartElsewhere(folder))
        return failed("the next start found the place held");
    SingleInstance next(folder);
    int forward = 0;
    if (!next.listen([&forward] { ++forward; }))
        return failed("the next start could not take the place");
    if (!StartElsewhere(folder))
        return failed("the start after it found nobody");
    if (!QTest::qWaitFor([&forward] { return forward == 1; }))
        return failed("the next start did not hear the one after it");
    return true;
}

// The program this test is, started with these words, takes the place for a folder and runs on.
constexpr char HoldArgument[] = "--hold";

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void aSecondStartInTheSameFolderHandsOver();
    void anotherFolderIsAnotherTimer();
    void aPlaceLeftByAKilledCopyIsTakenOver();
    void aLockCutShortByAPowerCutIsTakenOver_data();
    void aLockCutShortByAPowerCutIsTakenOver();
    void aCallInTheTickOfTheStartIsHeard();
    void anOrdinaryEndLeavesNothingBehind();
    void noFolderKeepsNoPlace();
    void thePlaceIsTheUsersAlone();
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

// A copy killed with -9 (ended from the task manager on Windows) leaves its place behind, its
// lock file naming a process that is gone; nobody answers there.
void TestSingleInstance::aPlaceLeftByAKilledCopyIsTakenOver() {
    QTemporaryDir folder;
    QProcess killed;
    killed.start(QCoreApplication::applicationFilePath(),
                 {QString::fromLatin1(HoldArgument), folder.path()});
    QCOMPARE(FirstLineOf(killed), QByteArray("held"));
    QVERIFY(StartElsewhere(folder.path())); // it runs and is told
    killed.kill();
    QVERIFY(killed.waitForFinished(10000));
    // As the killed copy left it.
    QVERIFY(QFile::exists(SingleInstance::placeFolder(folder.path())));
    QVERIFY(TheNextStartRunsAndHearsTheOneAfter(folder.path()));
}

void TestSingleInstance::aLockCutShortByAPowerCutIsTakenOver_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QByteArray>("lock"); // what the lock file holds
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("its process id cut short") << QByteArray("12");
    QTest::newRow("bytes of nothing") << QByteArray("\0\0\0\0", 4);
    // clang-format on
}

// The lock file made, its text not yet on disk: nobody holds it, so the next start runs.
void TestSingleInstance::aLockCutShortByAPowerCutIsTakenOver() {
    QFETCH(QByteArray, lock);
    QTemporaryDir folder;
    const QString place = SingleInstance::placeFolder(folder.path());
    QVERIFY(QDir().mkpath(place));
    QFile left(place + QStringLiteral("/running.lock"));
    QVERIFY(left.open(QIODevice::WriteOnly) && left.write(lock) == lock.size());
    left.close();
    QVERIFY(TheNextStartRunsAndHearsTheOneAfter(folder.path()));
}

// Windows' watcher sees a call only when the call file's time (to the millisecond) moves: one
// made in the same tick of the clock as the timer's start would not move it. The file is given a
// time long past, which any call moves.
void TestSingleInstance::aCallInTheTickOfTheStartIsHeard() {
    QTemporaryDir folder;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    SingleInstance running(folder.path());
    QVERIFY(running.listen([] {}));
    const QFileInfo call(SingleInstance::placeFolder(folder.path()) +
                         QStringLiteral("/come-forward"));
    QVERIFY2(call.lastModified().toUTC() < start.addSecs(-60),
             qPrintable(call.lastModified().toUTC().toString(Qt::ISODateWithMs)));
}

void TestSingleInstance::anOrdinaryEndLeavesNothingBehind() {
    QTemporaryDir folder;
    {
        SingleInstance running(folder.path());
        QVERIFY(running.listen([] {}));
        QVERIFY(QFile::exists(SingleInstance::placeFolder(folder.path())));
    }
    QVERIFY(!QFile::exists(SingleInstance::placeFolder(folder.path())));
    QVERIFY(!StartElsewhere(folder.path()));
}

void TestSingleInstance::noFolderKeepsNoPlace() {
    SingleInstance none{QString()};
    QVERIFY(!none.handOver());
    QVERIFY(!none.listen([] {}));
}

// Never in a folder every user may write to (/tmp), where another could make the place first:
// hold every start off with a lock of theirs, or turn the call file into a link to a file of
// the user's, which each later start would then write to.
void TestSingleInstance::thePlaceIsTheUsersAlone() {
    QTemporaryDir folder;
    const QFileInfo parent(QFileInfo(SingleInstance::placeFolder(folder.path())).path());
    QVERIFY(parent.isDir());
    QVERIFY(parent.absoluteFilePath() != QFileInfo(QStringLiteral("/tmp")).absoluteFilePath());
    QVERIFY(parent.isWritable());
    if (QDir::separator() == u'/') { // Unix's modes; Windows gives each user a folder of their own
        QCOMPARE(parent.ownerId(), QFileInfo(QDir::homePath()).ownerId());
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(parent.permissions() & others, QFileDevice::Permissions());
    }
}

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], HoldArgument) == 0) {
        SingleInstance held(QString::fromLocal8Bit(argv[2]));
        if (!held.listen([] {}))
            return 1;
        std::puts("held");
        std::fflush(stdout);
        return QCoreApplication::exec();
    }
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_singleinstance.moc"

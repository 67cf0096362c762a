// SPDX-License-Identifier: MIT
#include "program/Program.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

// The program as the entry point runs it, with the profile files in a folder of its own.
struct TestProgram {
    QTemporaryDir Folder;
    Program Wiring{Folder.path()};
};

std::unique_ptr<TestProgram> StartedProgram() {
    auto program = std::make_unique<TestProgram>();
    program->Wiring.start();
    return program;
}

} // namespace

// How a stop signal from outside (SIGTERM, SIGINT, SIGHUP) reaches the program. Windows tells a
// program to end through its windows instead: its session's end is tested under Wine.
class TestStopSignal : public QObject {
    Q_OBJECT
private slots:
    void aStopSignalReachesTheProgramThatLives();
};

// Each program asks to hear of a stop signal; one that has gone must not be called (it was, as
// the first to ask), and the one that lives keeps its settings.
void TestStopSignal::aStopSignalReachesTheProgramThatLives() {
    auto gone = StartedProgram();
    const auto living = StartedProgram(); // made first: it never takes the gone one's memory
    gone.reset();
    const QString config = living->Folder.filePath(QStringLiteral("config.ini"));
    QVERIFY(!QFile::exists(config));
    ::raise(SIGTERM);
    QTRY_VERIFY(QFile::exists(config));
}

QTEST_MAIN(TestStopSignal)
#include "test_stopsignal.moc"

// SPDX-License-Identifier: MIT
#include "app/AppTitle.h"
#include "app/MainUt.h"
#include "app/Platform.h"
#include "program/CommandLine.h"
#include "program/DisplayFailure.h"
#include "program/Process.h"
#include "program/Program.h"
#include "program/SingleInstance.h"
#include "values/ProgramNames.h"

#include <QApplication>

#include <optional>

int main(int argc, char *argv[]) {
    if (const auto exitCode = AnswerCommandLine(argc, argv))
        return *exitCode;
    Process::SurviveALostConnection();
    Process::PreferPlaceableWindows();
    Process::AvoidRoundTripsPerPaint();
    Process::AvoidAHungSessionBus();
    std::optional<DisplayFailureGuard> displayGuard(std::in_place);
    QApplication application(argc, argv);
    displayGuard.reset();
    QApplication::setApplicationName(QStringLiteral(COUNTDOWN_PROGRAM_NAME));
    QGuiApplication::setDesktopFileName(QStringLiteral(COUNTDOWN_APP_ID));
    // Hiding the window or closing a dialog must not end the program; Exit and closing do.
    QApplication::setQuitOnLastWindowClosed(false);
    SetApplicationTitle(QStringLiteral("Tarnovel倒计时专家V1.5"));

    // A second start with the same profile folder brings the running timer forward instead.
    const QString profileFolder = DefaultProfileFolder();
    SingleInstance instance(profileFolder);
    if (instance.handOver())
        return 0;
    Program program(profileFolder);
    instance.listen([&program] { program.mainFm().bringForward(); });
    program.start();
    return application.exec();
}

// SPDX-License-Identifier: MIT
#include "app/AppTitle.h"
#include "app/Platform.h"
#include "program/CommandLine.h"
#include "program/Program.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    if (const auto exitCode = AnswerCommandLine(argc, argv))
        return *exitCode;
    Platform::SurviveALostConnection();
    Platform::PreferPlaceableWindows();
    Platform::AvoidRoundTripsPerPaint();
    Platform::AvoidAHungSessionBus();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("countdown-timer"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarnovel.CountdownTimer"));
    // Hiding the window or closing a dialog must not end the program; Exit and closing do.
    QApplication::setQuitOnLastWindowClosed(false);
    SetApplicationTitle(QStringLiteral("Tarnovel倒计时专家V1.5"));

    Program program;
    program.start();
    return application.exec();
}

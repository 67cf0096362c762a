// SPDX-License-Identifier: MIT
#include "app/AppTitle.h"
#include "app/MainUt.h"
#include "app/Platform.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    Platform::PreferPlaceableWindows();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("countdown-timer"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarnovel.CountdownTimer"));
    // Hiding the window or closing a dialog must not end the program; Exit and closing do.
    QApplication::setQuitOnLastWindowClosed(false);
    SetApplicationTitle(QStringLiteral("Tarnovel倒计时专家V1.5"));

    TMainFm MainFm;
    // Settings are also kept when the session ends or the program is told to stop from outside.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &MainFm,
                     [&MainFm] { MainFm.SaveConfig(); });
    Platform::OnTerminationRequest([&MainFm] {
        MainFm.SaveConfig();
        QCoreApplication::quit();
    });
    MainFm.show();
    return application.exec();
}

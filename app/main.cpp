// SPDX-License-Identifier: MIT
#include "app/AppTitle.h"
#include "app/MainUt.h"
#include "app/Platform.h"
#include "app/ProgramIcon.h"
#include "dialogs/OptionsUt.h"
#include "dialogs/SetTimeUt.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[]) {
    Platform::PreferPlaceableWindows();
    Platform::AvoidRoundTripsPerPaint();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("countdown-timer"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarnovel.CountdownTimer"));
    QApplication::setWindowIcon(ProgramIcon());
    // Hiding the window or closing a dialog must not end the program; Exit and closing do.
    QApplication::setQuitOnLastWindowClosed(false);
    SetApplicationTitle(QStringLiteral("Tarnovel倒计时专家V1.5"));

    TMainFm MainFm;
    // The dialogs are made as soon as the digits are on screen: nothing needs them before, and
    // the window comes up sooner. The set-time dialog reads the start time as it is made, which
    // nothing but that dialog changes after the settings are loaded.
    std::unique_ptr<TSetTimeFm> SetTimeFm;
    std::unique_ptr<TOptionsFm> OptionsFm;
    QObject::connect(&MainFm, &TMainFm::firstShown, &MainFm, [&] {
        SetTimeFm = std::make_unique<TSetTimeFm>(MainFm);
        OptionsFm = std::make_unique<TOptionsFm>(MainFm);
        MainFm.SetTimeFm = SetTimeFm.get();
        MainFm.OptionsFm = OptionsFm.get();
        MainFm.CaptionSink = [&SetTimeFm, &OptionsFm](const QString &key, const QString &text) {
            SetTimeFm->ApplyCaption(key, text) || OptionsFm->ApplyCaption(key, text);
        };
        MainFm.ApplyLanguage(MainFm.FLanguage); // their captions
    });
    // Settings are also kept when the session ends or the program is told to stop from outside.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &MainFm,
                     [&MainFm] { MainFm.SaveConfig(); });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &MainFm,
                     [&MainFm] { MainFm.SaveConfig(); });
    Platform::OnTerminationRequest([&MainFm] {
        MainFm.SaveConfig();
        QCoreApplication::quit();
    });
    MainFm.show();
    return application.exec();
}

// SPDX-License-Identifier: MIT
// Drives the real main window's tick for N ticks (120 by default) and, in the same run, a plain
// one-second interval QTimer, and prints how far each tick came from start + N seconds.
#include "app/MainUt.h"
#include "app/SecondTicker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Error of the Nth tick against start + N seconds, in milliseconds.
struct TickErrors {
    qint64 ticks = 0;
    double worstMs = 0;
    double lastMs = 0;

    void Record(qint64 elapsedNs) {
        ++ticks;
        lastMs = (elapsedNs - ticks * 1'000'000'000LL) / 1e6;
        if (std::abs(lastMs) > std::abs(worstMs))
            worstMs = lastMs;
    }
};

} // namespace

int main(int argc, char *argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const qint64 wanted = argc > 1 ? std::atoll(argv[1]) : 120;

    QTemporaryDir profileFolder; // the window's files stay out of the build folder
    TMainFm window(profileFolder.path());
    window.FCountdown.FSetTime = AnchorDay + 86399 / 86400.0;
    window.show();

    QTimer plain;
    plain.setInterval(1000);

    TickErrors windowErrors, plainErrors;
    QElapsedTimer clock;
    QObject::connect(window.Timer1, &SecondTicker::timeout, [&] {
        windowErrors.Record(clock.nsecsElapsed());
        if (windowErrors.ticks >= wanted && plainErrors.ticks >= wanted)
            application.quit();
    });
    QObject::connect(&plain, &QTimer::timeout, [&] {
        plainErrors.Record(clock.nsecsElapsed());
        if (windowErrors.ticks >= wanted && plainErrors.ticks >= wanted)
            application.quit();
    });

    std::printf("tick accuracy over %lld ticks (errors against start + N s)\n", wanted);
    clock.start();
    window.N3Click();
    plain.start();
    application.exec();

    std::printf("%-26s %12s %12s\n", "", "worst ms", "final ms");
    std::printf("%-26s %12.3f %12.3f\n", "main window tick", windowErrors.worstMs,
                windowErrors.lastMs);
    std::printf("%-26s %12.3f %12.3f\n", "plain interval QTimer", plainErrors.worstMs,
                plainErrors.lastMs);
    return 0;
}

// SPDX-License-Identifier: MIT
#include "program/Program.h"
#include "program/Process.h"

#include "app/AppTitle.h"
#include "app/MainUt.h"
#include "app/Platform.h"
#include "app/TimeUpAlert.h"
#include "app/TrayIcon.h"
#include "dialogs/OptionsUt.h"
#include "dialogs/SetTimeUt.h"
#include "program/ChineseFontCheck.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

#include <cstdlib>

namespace {

constexpr int StartUpSettles = 3000; // ms after the digits are first on screen

// How long the GUI thread may wait for the session bus at the first show (the accessibility
// bridge asks it; the window is up within a second even so), and while the tray icon and the
// notification service are set up, which a busy desktop at login answers slowly.
constexpr int FirstShowBusWaitMs = 500;
constexpr int TrayBusWaitMs = 2000;

// The program whose settings are kept if the process is ended by exit() from inside a library:
// Qt does that when the connection to the display is lost.
Program *running = nullptr;

void SaveAtExit() {
    if (running)
        running->mainFm().SaveConfig();
}

// The texts the interface shows now: its title, its menu and its messages.
QStringList ShownTexts(const TMainFm &mainFm) {
    QStringList texts{ApplicationTitle(), mainFm.windowTitle(), mainFm.FMsg1, mainFm.FMsg2};
    for (const QAction *item : mainFm.PopupMenu1->actions())
        texts << item->text();
    return texts;
}

} // namespace

Program::Program(const QString &profileFolder)
    : m_mainFm(std::make_unique<TMainFm>(profileFolder)) {
    TMainFm &mainFm = *m_mainFm;
    connect(&mainFm, &TMainFm::firstShown, this, [this] {
        {
            const Process::BusWaitBound bound(TrayBusWaitMs);
            m_mainFm->TrayIcon1->show();
        }
        WarnWhenChineseCannotBeShown(ShownTexts(*m_mainFm));
        // By then the tray and the notification service have answered and start-up is over.
        QTimer::singleShot(StartUpSettles, this, &Process::ReturnFreedMemory);
    });
    connect(&mainFm, &TMainFm::setTimeRequested, this, [this] { showDialog(&setTimeFm()); });
    connect(&mainFm, &TMainFm::optionsRequested, this, [this] { showDialog(&optionsFm()); });

    // Settings are also kept when the session ends or the program is told to stop from outside.
    const auto save = [this] { m_mainFm->SaveConfig(); };
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::commitDataRequest, this, save);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, save);
    // A time-up notice of a timer that has ended would only be stale.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { m_mainFm->alert().withdrawAtTheEnd(); });
    Process::OnTerminationRequest(this, [save] {
        save();
        QCoreApplication::quit();
    });
    Process::OnTerminationWhileStuck([this] { m_mainFm->saveFromAnyThread(); });
    // A window destroyed by another program is closed the hardest way: it ends the program, as
    // closing it does (and xkill, which cuts the whole connection).
    Platform::OnDestroyedFromOutside(&mainFm, [save] {
        save();
        QCoreApplication::quit();
    });
    static const bool registered = std::atexit(SaveAtExit) == 0;
    Q_UNUSED(registered);
    running = this;
}

Program::~Program() {
    if (running == this)
        running = nullptr;
}

void Program::start() {
    const Process::BusWaitBound bound(FirstShowBusWaitMs);
    m_mainFm->show();
}

// Made on first use: nothing needs them before, and the program starts sooner and lighter. The
// set-time dialog reads the start time as it is made, which nothing but that dialog changes
// after the settings are loaded.
TSetTimeFm &Program::setTimeFm() {
    if (!m_setTimeFm) {
        m_setTimeFm = new TSetTimeFm(*m_mainFm);
        m_mainFm->ApplyLanguage(m_mainFm->FLanguage); // its captions
    }
    return *m_setTimeFm;
}

TOptionsFm &Program::optionsFm() {
    if (!m_optionsFm) {
        m_optionsFm = new TOptionsFm(*m_mainFm);
        m_mainFm->ApplyLanguage(m_mainFm->FLanguage);
    }
    return *m_optionsFm;
}

void Program::showDialog(QWidget *dialog) {
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

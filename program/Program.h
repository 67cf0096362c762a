// SPDX-License-Identifier: MIT
#pragma once

#include "settings/ProfileFolder.h"

#include <QObject>
#include <QString>

#include <memory>

class TMainFm;
class TOptionsFm;
class TSetTimeFm;

// The program's three windows and how they meet: the main window from the start, each dialog at
// its first use (with the selected language's captions), the tray once the digits are on screen,
// and the settings saved however the program is told to end.
class Program : public QObject {
    Q_OBJECT
public:
    // The profile files live in `profileFolder`.
    explicit Program(const QString &profileFolder = DefaultProfileFolder());
    ~Program() override;

    // Shows the main window; its show sequence starts the countdown.
    void start();

    TMainFm &mainFm() { return *m_mainFm; }
    // The dialogs, made when first asked for.
    TSetTimeFm &setTimeFm();
    TOptionsFm &optionsFm();

private:
    static void showDialog(QWidget *dialog);

    std::unique_ptr<TMainFm> m_mainFm;
    // Owned by the main window, as their parent; null until first used.
    TSetTimeFm *m_setTimeFm = nullptr;
    TOptionsFm *m_optionsFm = nullptr;
};

// SPDX-License-Identifier: MIT
#pragma once

#include "language/LanguageFile.h"
#include "settings/Config.h"
#include "settings/ProfileFolder.h"
#include "values/Countdown.h"
#include "values/Font.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <mutex>
#include <optional>

class BevelPanel;
class DigitsLabel;
class QAction;
class QMenu;
class KeepReachable;
class SecondTicker;
class TimeUpAlert;
class TrayIcon;
class TrayPresence;
class WindowPlacement;

// The main window: the countdown digits on a coloured panel, borderless and above all others,
// with the context menu that drives the program and the tray icon that stands in for it.
class TMainFm : public QWidget {
    Q_OBJECT
public:
    // The profile files live in `profileFolder` (the executable's folder unless told otherwise).
    explicit TMainFm(const QString &profileFolder = DefaultProfileFolder(),
                     QWidget *parent = nullptr);
    ~TMainFm() override;

    // Components
    BevelPanel *Panel1 = nullptr;   // the coloured panel with its bevel
    DigitsLabel *Label1 = nullptr;  // the digits; dragging them moves the window
    SecondTicker *Timer1 = nullptr; // the one-second tick
    QMenu *PopupMenu1 = nullptr;    // the context menu of the window, the digits and the tray icon
    QAction *N3 = nullptr, *N4 = nullptr, *N5 = nullptr, *N2 = nullptr, *N1 = nullptr,
            *N14 = nullptr, *N12 = nullptr, *N13 = nullptr, *N7 = nullptr, *Options1 = nullptr,
            *N6 = nullptr, *N16 = nullptr;
    TrayIcon *TrayIcon1 = nullptr;

    // State
    TCountdown FCountdown;
    int FSavedTop = 0, FSavedLeft = 0; // position read at start-up, applied at every show
    TFont FDisplayFont;                // font of the digits
    TColor FBackColor = clBlack;       // colour of the panel behind the digits
    QString FConfigPath;               // "config.ini"
    QString FLanguage;                 // name of the selected language section
    QString FLanguagePath;             // "language.ini"
    QString FMsg1;                     // prefix of the tray hint
    QString FMsg2;                     // time-up message

    // Lays out the digits for the current display font and background colour.
    void ApplyDisplaySettings();
    // Sets the application title, the captions of this window and of the dialogs it owns, and the
    // two messages from one section of "language.ini"; missing texts take their defaults.
    void ApplyLanguage(const QString &section);
    // Reads "config.ini" into the fields; a missing file or key gives the defaults.
    void LoadConfig();
    // Writes the fields to "config.ini" unless this run already wrote the same. Never fails.
    void SaveConfig();
    // The same from any thread, while the GUI thread is held (a stop signal it cannot take): the
    // settings as the last save on the GUI thread found them, or as loaded.
    void saveFromAnyThread();

    // Menu commands and the tick
    void N3Click();       // Restart
    void N4Click();       // Pause
    void N5Click();       // Resume
    void N1Click();       // Set time
    void N12Click();      // Show
    void N13Click();      // Hide
    void Options1Click(); // Options
    void N16Click();      // Exit
    void Timer1Timer();

    // The menu's items as the language file knows them, in the menu's order.
    static QList<MenuCaptionKey> menuCaptionKeys();

    // Another start of the program asks for this timer: a hidden window is shown with its count
    // going on where it was, a shown one raised.
    void bringForward();

    // Where the window stands and how it is dragged and kept on screen.
    WindowPlacement &placement() { return *m_placement; }
    // Whether the desktop has a tray, as the window knows it.
    const TrayPresence &trayPresence() const { return *m_trayPresence; }
    // The time-up notice, by the way the desktop offers.
    TimeUpAlert &alert() { return *m_alert; }

signals:
    // The window has been on screen for the first time, and what follows its first paint is done:
    // the language's texts are set and the menu is made.
    void firstShown();
    // Set time and Options: the dialog is to be shown.
    void setTimeRequested();
    void optionsRequested();

protected:
    // Whether the desktop has a tray: the one answer the window, its keeper and the alert ask;
    // Hide is refused without one, so the window stays reachable.
    virtual bool trayAvailable() const;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One item of the context menu: its texts as the language file knows them, the part that
    // holds it and its handler (none for a separator).
    struct MenuItem {
        MenuCaptionKey Texts;
        QAction *TMainFm::*Part;
        void (TMainFm::*Click)();
    };
    static const QList<MenuItem> &menuItems();

    void createComponents();
    // Makes the menu, once; ApplyLanguage gives it its captions.
    void createMenu();
    // The menu, with its captions, to be opened now.
    QMenu *readyMenu();
    void FormCreate(const QString &profileFolder);
    void FormShow();
    // What drawing the digits does not need, done once right after they are first on screen, or
    // before when something needs it sooner: the language file written on a first run, what a
    // cut-short save left removed, the menu and the selected language's texts.
    void completeStartUp();
    void writeLanguageFile();     // once, on a first run
    void removeLeftTemporaries(); // once, before any save; with m_saveLock held
    void endProgram();
    std::optional<QString> systemLanguageSection() const;
    ConfigValues settingsAt(QPoint position) const;
    void setDigitsColor(TColor color);
    // Pause and Resume as the countdown stands, and paused digits dimmed.
    void showCountingState();
    void showCountingStateInMenu();
    // Shows the window, raised, leaving the countdown where it is.
    void showKeepingTheCount();
    void writeLatestConfig(); // with m_saveLock held

    WindowPlacement *m_placement = nullptr;   // drags, keeps and opens the window where chosen
    TimeUpAlert *m_alert = nullptr;           // the time-up notice
    KeepReachable *m_keepReachable = nullptr; // shows the hidden window when the tray goes
    TrayPresence *m_trayPresence = nullptr;   // whether the desktop has a tray, kept up to date
    bool m_keepCountAtShow = false;           // that show leaves the countdown where it is
    bool m_placed = false;                    // the show sequence has placed the window
    bool m_onScreen = false;                  // the window has been on screen
    bool m_startUpComplete = false;           // completeStartUp has run
    QString m_languageFile;                   // "language.ini" in the profile folder, if any
    bool m_languageFileWritten = false;       // writeLanguageFile has run
    QStringList m_leftTemporariesOf;          // the files whose left temporaries are removed
    std::optional<TColor> m_digitsColor;      // what the digits' palette holds
    std::mutex m_saveLock;                    // the next four, and saves from any thread
    ConfigValues m_savedConfig;               // as loaded, then as the last save wrote it
    bool m_fileWritten = false;               // a save has gone through in this run
    ConfigValues m_latestConfig;              // what the last save was asked to write
    bool m_temporariesRemoved = false;        // removeLeftTemporaries has run
};

// SPDX-License-Identifier: MIT
#include "app/MainUt.h"

#include "app/AccessibleRoles.h"
#include "app/AppTitle.h"
#include "app/BevelPanel.h"
#include "app/Captions.h"
#include "app/DigitsLabel.h"
#include "app/Guard.h"
#include "app/KeepReachable.h"
#include "app/Platform.h"
#include "app/ProgramIcon.h"
#include "app/QtColor.h"
#include "app/QtFont.h"
#include "app/QtOwnTexts.h"
#include "app/ScreenFor.h"
#include "app/SecondTicker.h"
#include "app/TimeUpAlert.h"
#include "app/TrayIcon.h"
#include "app/TrayPresence.h"
#include "app/WindowPlacement.h"
#include "language/LanguageFile.h"
#include "language/SectionLocale.h"
#include "settings/Config.h"
#include "settings/FileReplace.h"
#include "values/KeepOnScreen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

const QString SampleDigits = QStringLiteral(" 00:00:00 ");

// The time-up alert: how long it stays, and its text framed by line breaks as the program words it.
const int TimeUpSeconds = 10;
// How long before the time-up what the alert needs is made ready.
constexpr long long AlertLeadSeconds = 10;
QString TimeUpText(const QString &message) {
    return QLatin1Char('\r') + message + QStringLiteral("\r\r");
}

int ScreenPixelsPerInch() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5) : 96;
}

// Digits smaller than this (a size of 0 or 1 in a hand-edited or damaged file) make a window
// nobody can read or take hold of.
constexpr int ReadableDigitsPixels = 10;

// The digits' font, raised to a readable size when smaller; where the digits in it would not fit
// on the screen (a hostile or mistyped size), the largest size at which they do. Only what is
// shown changes, never the setting.
QFont FittingDigitsFont(QFont font, const QSize &room) {
    font.setPixelSize(std::max(font.pixelSize(), ReadableDigitsPixels));
    const auto fits = [&room](const QFont &candidate) {
        const QFontMetrics metrics(candidate);
        return metrics.horizontalAdvance(SampleDigits) <= room.width() &&
               metrics.height() <= room.height();
    };
    if (fits(font))
        return font;
    int low = 1, high = font.pixelSize(); // low fits (or nothing does), high does not
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        font.setPixelSize(middle);
        (fits(font) ? low : high) = middle;
    }
    font.setPixelSize(low);
    return font;
}

// A font object with the platform's defaults, as a new font starts.
TFont NewDefaultFont() {
    const QFont platform = QApplication::font();
    TFont font(ScreenPixelsPerInch());
    font.Name = Platform::FaceDrawnFor(platform.family()); // a face the font picker lists
    font.SetSize(platform.pointSize() > 0 ? platform.pointSize() : 8);
    return font;
}

} // namespace

// The menu, in the order it shows its items: a new item is a row here and its handler (and its
// texts in "language.ini").
const QList<TMainFm::MenuItem> &TMainFm::menuItems() {
    static const QList<MenuItem> items = {
        {{"N3", "&Restart"}, &TMainFm::N3, &TMainFm::N3Click},
        {{"N4", "&Pause"}, &TMainFm::N4, &TMainFm::N4Click},
        {{"N5", "&Resume"}, &TMainFm::N5, &TMainFm::N5Click},
        {{"N2", nullptr}, &TMainFm::N2, nullptr},
        {{"N1", "&Set time"}, &TMainFm::N1, &TMainFm::N1Click},
        {{"N14", nullptr}, &TMainFm::N14, nullptr},
        {{"N12", "&Show"}, &TMainFm::N12, &TMainFm::N12Click},
        {{"N13", "&Hide"}, &TMainFm::N13, &TMainFm::N13Click},
        {{"N7", nullptr}, &TMainFm::N7, nullptr},
        {{"Options1", "&Options"}, &TMainFm::Options1, &TMainFm::Options1Click},
        {{"N6", nullptr}, &TMainFm::N6, nullptr},
        {{"N16", "&Exit"}, &TMainFm::N16, &TMainFm::N16Click},
    };
    return items;
}

QList<MenuCaptionKey> TMainFm::menuCaptionKeys() {
    QList<MenuCaptionKey> keys;
    for (const MenuItem &item : menuItems())
        keys.append(item.Texts);
    return keys;
}

TMainFm::TMainFm(const QString &profileFolder, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    createComponents();
    FormCreate(profileFolder);
}

TMainFm::~TMainFm() = default;

void TMainFm::createComponents() {
    setObjectName(QStringLiteral("MainFm"));
    DescribeWindowsToScreenReaders();
    // A timer that appears must not take the keyboard from what the user is typing into. Window
    // managers that do not read Qt's user time (icewm, Xfce's) give a new window the keyboard
    // unless it takes none, so it takes none until it is on screen; clicks reach it all along.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setWindowTitle(QStringLiteral("计时器"));
    QFont windowFont(QStringLiteral("Times New Roman"));
    windowFont.setPixelSize(16);
    windowFont.setBold(true);
    setFont(windowFont);
    QPalette windowColors = palette();
    windowColors.setColor(QPalette::Window, Qt::black);
    windowColors.setColor(QPalette::WindowText, ToQColor(clNavy));
    setPalette(windowColors);
    move(474, 290);
    resize(444, 104);

    Panel1 = new BevelPanel(this);
    Panel1->setGeometry(0, 0, 281, 105);

    Label1 = new DigitsLabel(QStringLiteral(" 88:88:88 "), Panel1);
    Label1->setGeometry(BevelPanel::FrameWidth, BevelPanel::FrameWidth, 223, 63);
    QFont digitsFont(QStringLiteral("Webdings"));
    digitsFont.setPixelSize(21);
    digitsFont.setBold(true);
    Label1->setFont(digitsFont);
    Label1->installEventFilter(this);
    setDigitsColor(clYellow);
    m_placement = new WindowPlacement(this, Label1);
    connect(m_placement, &WindowPlacement::dragEnded, this, &TMainFm::SaveConfig);

    Timer1 = new SecondTicker(this);
    // Seconds slept through (a suspend) pass at once, and the tick shows the time left after them.
    Timer1->onTick([this](qint64 seconds) {
        FCountdown.Skip(seconds - 1);
        Timer1Timer();
    });

    // The menu is made with its captions once the digits are on screen (completeStartUp).
    Label1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Label1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { readyMenu()->popup(Label1->mapToGlobal(at)); });

    m_trayPresence = new TrayPresence(this); // followed from the first show on
    TrayIcon1 = new TrayIcon(ProgramIcon(), this);
    m_alert = new TimeUpAlert(
        TrayIcon1, [this] { return trayAvailable(); }, this);
    connect(m_alert, &TimeUpAlert::restartChosen, this, &TMainFm::N3Click);
    connect(m_alert, &TimeUpAlert::showChosen, this, &TMainFm::N12Click);
    m_keepReachable = new KeepReachable(
        this, [this] { return trayAvailable(); }, [this] { showKeepingTheCount(); });
    // A panel that leaves says so: the hidden window comes back at once, not at the next look.
    connect(m_trayPresence, &TrayPresence::changed, m_keepReachable, &KeepReachable::checkNow);
}

void TMainFm::createMenu() {
    if (PopupMenu1)
        return;
    PopupMenu1 = new QMenu(this);
    for (const MenuItem &item : menuItems()) {
        // A separator's "-" caption is its kind; Qt would draw the text beside the line.
        QAction *action = item.Texts.Default
                              ? PopupMenu1->addAction(QString::fromUtf8(item.Texts.Default))
                              : PopupMenu1->addSeparator();
        // Named like the language file's keys ("MainFm.N3.Caption"), which set their captions.
        action->setObjectName(QLatin1String(item.Texts.Name));
        if (item.Click)
            connect(action, &QAction::triggered, this, item.Click);
        this->*item.Part = action;
    }
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { N13->setEnabled(trayAvailable()); });
    showCountingStateInMenu();
    TrayIcon1->setMenu(PopupMenu1);
}

QMenu *TMainFm::readyMenu() {
    completeStartUp();
    return PopupMenu1;
}

void TMainFm::FormCreate(const QString &profileFolder) {
    Guarded([this, &profileFolder] {
        // No folder at all (a user without a home): the program runs on its own texts and
        // defaults, and writes nothing anywhere.
        if (!profileFolder.isEmpty()) {
            const QDir folder(profileFolder);
            m_languageFile = folder.filePath(QStringLiteral("language.ini"));
            FConfigPath = folder.filePath(QStringLiteral("config.ini"));
            m_leftTemporariesOf = {FConfigPath, m_languageFile};
        }
        // The language file is written (a first run) once the digits are on screen.
        FLanguagePath = m_languageFile.isEmpty() ? EmbeddedLanguagePath() : m_languageFile;
        FDisplayFont = NewDefaultFont();
        LoadConfig();
        FCountdown.FBlinkPhase = true;
        FCountdown.FTimeUp = false;
        // The window is a Tool window (no taskbar button); X11 needs more at every show.
        winId();
        Platform::KeepOffTaskbarAtEveryShow(this);
        windowHandle()->installEventFilter(this); // the tray joins once the window is on screen
    });
}

void TMainFm::FormShow() {
    Guarded([this] {
        ApplyDisplaySettings();
        const QPoint opened = m_placement->openAt(QPoint(FSavedLeft, FSavedTop));
        FSavedLeft = opened.x();
        FSavedTop = opened.y();
        m_placed = true;
        // The first show's texts follow right after its digits are drawn (completeStartUp).
        if (m_startUpComplete)
            ApplyLanguage(FLanguage);
        if (!m_keepCountAtShow)
            N3Click();
    });
}

void TMainFm::completeStartUp() {
    if (m_startUpComplete)
        return;
    m_startUpComplete = true;
    {
        const std::lock_guard saving(m_saveLock);
        removeLeftTemporaries();
    }
    ApplyLanguage(FLanguage);
}

void TMainFm::writeLanguageFile() {
    if (m_languageFileWritten || m_languageFile.isEmpty())
        return;
    m_languageFileWritten = true;
    // In a folder we cannot write to, the texts come from the copy inside the program.
    Guarded([this] {
        FLanguagePath = EmbeddedLanguagePath();
        EnsureLanguageFile(m_languageFile);
        FLanguagePath = m_languageFile;
    });
}

void TMainFm::removeLeftTemporaries() {
    if (m_temporariesRemoved)
        return;
    m_temporariesRemoved = true;
    // What a save cut short by kill -9 left beside the files.
    Guarded([this] { RemoveLeftTemporaries(m_leftTemporariesOf); });
}

void TMainFm::ApplyDisplaySettings() {
    const QString counted = Label1->text();
    Label1->setText(SampleDigits);
    // The digits fit the monitor the window stands on, or is to open on.
    const QScreen *screen =
        ScreenFor(isVisible() ? frameGeometry().center() : QPoint(FSavedLeft, FSavedTop));
    const int frame = 2 * BevelPanel::FrameWidth;
    Label1->setFont(screen ? FittingDigitsFont(ToQFont(FDisplayFont),
                                               screen->geometry().size() - QSize(frame, frame))
                           : ToQFont(FDisplayFont));
    const QFontMetrics metrics(Label1->font());
    Label1->resize(metrics.horizontalAdvance(SampleDigits), metrics.height());
    Panel1->setColor(FBackColor);
    QPalette colors = Label1->palette();
    colors.setColor(QPalette::Window,
                    ToQColor(FBackColor)); // the digits paint their own background
    Label1->setPalette(colors);
    Panel1->fitAround(Label1);
    setFixedSize(Panel1->size());
    showCountingState();
    // The start time, which the show's restart counts down from; a show that keeps the count
    // (another start, a tray that went) keeps the digits it counted to.
    Label1->setText(m_keepCountAtShow ? counted : FormatDigits(FCountdown.FSetTime));
    m_placement->keepOnScreenAfterResize();
}

void TMainFm::ApplyLanguage(const QString &section) {
    createMenu(); // its captions are among the texts
    writeLanguageFile();
    Guarded([this, &section] {
        const QList<Caption> captions = ReadCaptions(FLanguagePath, section, menuCaptionKeys());
        // Before the captions: the windows lay themselves out once, for both.
        SpeakQtsOwnTextsIn(LocaleOfSection(section));
        QGuiApplication::setLayoutDirection(TextsRunRightToLeft(captions) ? Qt::RightToLeft
                                                                          : Qt::LeftToRight);
        for (const Caption &caption : captions) {
            if (caption.Key == QLatin1String("Title"))
                SetApplicationTitle(caption.Text);
            else if (caption.Key == QLatin1String("Msg1"))
                FMsg1 = caption.Text; // no longer than CaptionLimit
            else if (caption.Key == QLatin1String("Msg2"))
                FMsg2 = caption.Text;
        }
        ApplyCaptions(this, captions);
        Notice notice;
        notice.Title = ApplicationTitle();
        notice.Text = TimeUpText(FMsg2);
        notice.Seconds = TimeUpSeconds;
        notice.RestartLabel = N3->text();
        notice.ShowLabel = N12->text();
        m_alert->prepare(notice);
    });
}

// The settings as the fields hold them, with the window at `position`; each by its name.
ConfigValues TMainFm::settingsAt(QPoint position) const {
    ConfigValues values;
    values.Top = position.y();
    values.Left = position.x();
    values.Font = FDisplayFont;
    values.BackColor = FBackColor;
    values.SetTime = FCountdown.FSetTime;
    values.Language = FLanguage;
    return values;
}

void TMainFm::LoadConfig() {
    Guarded([this] {
        // No file (no folder for it) reads as an empty one: the defaults.
        ConfigValues values = settingsAt({FSavedLeft, FSavedTop});
        LoadConfigFile(FConfigPath, values);
        FSavedTop = values.Top;
        FSavedLeft = values.Left;
        FDisplayFont = values.Font;
        FBackColor = values.BackColor;
        FCountdown.FSetTime = values.SetTime;
        FLanguage = values.Language;
        if (!values.LanguageChosen)
            FLanguage = systemLanguageSection().value_or(FLanguage);
        const std::lock_guard saving(m_saveLock);
        m_savedConfig = values;
        m_latestConfig = settingsAt({FSavedLeft, FSavedTop});
    });
}

// The language file's section in the user's language, for a run that has none chosen yet.
std::optional<QString> TMainFm::systemLanguageSection() const {
    QList<QLocale> languages;
    for (const QString &language : QLocale().uiLanguages())
        if (const QLocale locale(language); locale.language() != QLocale::C)
            languages.append(locale);
    // The C locale (no language set) is the language of no section: the file is not read.
    if (languages.isEmpty())
        return std::nullopt;
    const QStringList sections = LanguageNames(LanguageFileToRead(FLanguagePath));
    for (const QLocale &language : languages)
        if (std::optional<QString> section = SectionForLocale(sections, language))
            return section;
    return std::nullopt;
}

void TMainFm::SaveConfig() {
    writeLanguageFile(); // a first run ended before its window was drawn writes it too
    if (FConfigPath.isEmpty())
        return;
    // Until the show sequence places it, the window stands nowhere: its place is the one loaded.
    const ConfigValues values =
        settingsAt(m_placed ? m_placement->settleForSave() : QPoint(FSavedLeft, FSavedTop));
    const std::lock_guard saving(m_saveLock);
    m_latestConfig = values;
    writeLatestConfig();
}

void TMainFm::saveFromAnyThread() {
    const std::lock_guard saving(m_saveLock);
    if (!FConfigPath.isEmpty())
        writeLatestConfig();
}

void TMainFm::writeLatestConfig() {
    // However many ways the end is announced (the session, a signal, Exit), the file is written
    // once; again only if something changed since, as after a log-out that was cancelled. Only
    // what this run changed is written: an edit made by hand or by another copy of the program
    // in the meantime stays.
    removeLeftTemporaries(); // none of this run's own may be taken
    if (m_fileWritten && m_latestConfig == m_savedConfig)
        return;
    Guarded([this] {
        SaveConfigFile(FConfigPath, m_latestConfig, m_savedConfig);
        m_savedConfig = m_latestConfig; // only once written: a failed save is tried again
        m_fileWritten = true;
    });
}

void TMainFm::setDigitsColor(TColor color) {
    // Set on every tick; only a real change costs a palette and a repaint.
    if (m_digitsColor == color)
        return;
    m_digitsColor = color;
    QPalette colors = Label1->palette();
    colors.setColor(QPalette::WindowText, ToQColor(color));
    Label1->setPalette(colors);
}

void TMainFm::N3Click() {
    Guarded([this] {
        Timer1->stop();
        FCountdown.Restart();
        Timer1->start();
        showCountingState();
        m_alert->withdraw(); // a time-up notice left on screen would only be stale now
    });
}

void TMainFm::N4Click() {
    Guarded([this] {
        Timer1->stop();
        showCountingState();
    });
}

void TMainFm::N5Click() {
    Guarded([this] {
        Timer1->start();
        showCountingState();
    });
}

void TMainFm::showCountingState() {
    const bool counting = Timer1->isActive();
    showCountingStateInMenu();
    // Paused in the middle of the blinking, the digits stand in their own colour, not its inverse.
    setDigitsColor(counting ? FDisplayFont.Color : PausedColor(FDisplayFont.Color, FBackColor));
    // The tick looks for the tray while it counts; a hidden, paused window is looked after still.
    m_keepReachable->setTickLooks(counting);
}

void TMainFm::showCountingStateInMenu() {
    if (!PopupMenu1)
        return;
    const bool counting = Timer1->isActive();
    N4->setEnabled(counting);
    N5->setEnabled(!counting);
}

void TMainFm::N1Click() {
    Guarded([this] { emit setTimeRequested(); });
}

void TMainFm::N12Click() {
    Guarded([this] {
        show();
        raise();
        activateWindow();
    });
}

void TMainFm::N13Click() {
    // Without a tray the hidden window could never be shown again.
    Guarded([this] {
        if (trayAvailable())
            hide();
    });
}

void TMainFm::Options1Click() {
    Guarded([this] { emit optionsRequested(); });
}

bool TMainFm::trayAvailable() const {
    return m_trayPresence->available();
}

void TMainFm::N16Click() {
    Guarded([this] {
        SaveConfig();
        endProgram();
    });
}

void TMainFm::endProgram() {
    QCoreApplication::quit();
}

void TMainFm::Timer1Timer() {
    completeStartUp(); // the messages, should the window not have been drawn by now
    Guarded([this] {
        TrayIcon1->setHint(FMsg1 + Label1->text());
        if (!isVisible())
            m_keepReachable->checkNow();
        const TickResult tick = FCountdown.Tick();
        // The alert goes out before the digits are painted, which would only delay it.
        if (tick.Notify)
            m_alert->raiseAlert();
        // The colour before the text: a new colour repaints the whole line, and the new digits
        // join that repaint instead of showing a moment in the old colour.
        const TColor color = FDisplayFont.Color;
        setDigitsColor(tick.Inverse ? InverseColor(color) : color);
        Label1->setText(tick.Text);
        if (!FCountdown.FTimeUp && SecondsAfterAnchor(FCountdown.FRemaining) < AlertLeadSeconds)
            m_alert->getReady();
    });
}

void TMainFm::showKeepingTheCount() {
    m_keepCountAtShow = true;
    show();
    raise();
    m_keepCountAtShow = false;
}

void TMainFm::bringForward() {
    Guarded([this] { showKeepingTheCount(); });
}

void TMainFm::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    FormShow();
}

void TMainFm::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    SaveConfig();
    // A Tool window does not end the program by itself; closing this one must.
    endProgram();
}

bool TMainFm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && isVisible() &&
        !m_onScreen) {
        // What the first show does not need (the language file and its texts, the menu, the
        // hand cursor's theme, the tray and its presence, the windows' icon, each size of which
        // is decoded when first asked for) comes once the digits are on screen, right after
        // they are drawn.
        m_onScreen = true;
        Platform::AcceptFocusFromNowOn(this); // asked for, it may have it
        QTimer::singleShot(0, this, [this] {
            completeStartUp();
            QApplication::setWindowIcon(ProgramIcon());
            setCursor(Qt::PointingHandCursor);
            Label1->setCursor(Qt::PointingHandCursor);
            m_trayPresence->start();
            emit firstShown();
        });
    }
    // A right press soon after the one before comes as a double-click, with no context menu of its
    // own: it still opens the menu (a left one still drags, see WindowPlacement).
    if (watched == Label1 && event->type() == QEvent::MouseButtonDblClick) {
        if (const auto *mouse = static_cast<QMouseEvent *>(event);
            mouse->button() == Qt::RightButton)
            readyMenu()->popup(mouse->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

// From the keyboard (the Menu key, Shift+F10) the menu opens at the window, not at the pointer.
void TMainFm::contextMenuEvent(QContextMenuEvent *event) {
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    readyMenu()->popup(fromKeyboard ? mapToGlobal(rect().center()) : event->globalPos());
}

void TMainFm::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)
        readyMenu()->popup(mapToGlobal(rect().center()));
    else
        QWidget::keyPressEvent(event);
}

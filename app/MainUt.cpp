// SPDX-License-Identifier: MIT
#include "app/MainUt.h"

#include "app/AppTitle.h"
#include "app/BevelPanel.h"
#include "app/DigitsLabel.h"
#include "app/Guard.h"
#include "app/KeepOnScreen.h"
#include "app/Platform.h"
#include "app/ProgramIcon.h"
#include "app/QtColor.h"
#include "app/QtFont.h"
#include "app/SecondTicker.h"
#include "app/TrayIcon.h"
#include "language/LanguageFile.h"
#include "settings/Config.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

const QString SampleDigits = QStringLiteral(" 00:00:00 ");

int ScreenPixelsPerInch() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5) : 96;
}

// A font object with the platform's defaults, as a new font starts.
TFont NewDefaultFont() {
    const QFont platform = QApplication::font();
    TFont font(ScreenPixelsPerInch());
    font.Name = platform.family();
    font.SetSize(platform.pointSize() > 0 ? platform.pointSize() : 8);
    return font;
}

} // namespace

// Beside the executable for a portable copy; an installed copy sits in a folder its user cannot
// write (or, as root, should not), so its files go to the user's configuration folder for this
// program, both together.
QString TMainFm::DefaultProfileFolder() {
    const QString beside = QCoreApplication::applicationDirPath();
    const QString canonical = QFileInfo(beside).canonicalFilePath();
    const bool installed =
        canonical == QFileInfo(QStringLiteral(COUNTDOWN_INSTALL_BINDIR)).canonicalFilePath() ||
        canonical == QFileInfo(QStringLiteral(COUNTDOWN_PACKAGE_BINDIR)).canonicalFilePath();
    if (!installed && QFileInfo(beside).isWritable())
        return beside;
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(user);
    return user;
}

TMainFm::TMainFm(const QString &profileFolder, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    CreateComponents();
    FormCreate(profileFolder);
}

TMainFm::~TMainFm() = default;

void TMainFm::CreateComponents() {
    setWindowTitle(QStringLiteral("计时器"));
    setCursor(Qt::PointingHandCursor);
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
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->installEventFilter(this);
    SetDigitsColor(clYellow);

    Timer1 = new SecondTicker(this);
    connect(Timer1, &SecondTicker::timeout, this, &TMainFm::Timer1Timer);

    CreateMenu();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(mapToGlobal(at)); });
    Label1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Label1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(Label1->mapToGlobal(at)); });

    TrayIcon1 = new TrayIcon(ProgramIcon(), PopupMenu1, this);
}

void TMainFm::CreateMenu() {
    PopupMenu1 = new QMenu(this);
    const auto item = [this](const QString &caption, void (TMainFm::*handler)()) {
        QAction *action = PopupMenu1->addAction(caption);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // A separator's "-" caption is its kind; Qt would draw the text beside the line.
    const auto separator = [this] { return PopupMenu1->addSeparator(); };
    N3 = item(QStringLiteral("重新开始"), &TMainFm::N3Click);
    N4 = item(QStringLiteral("暂停计时"), &TMainFm::N4Click);
    N5 = item(QStringLiteral("继续计时"), &TMainFm::N5Click);
    N2 = separator();
    N1 = item(QStringLiteral("&Set time"), &TMainFm::N1Click);
    N14 = separator();
    N12 = item(QStringLiteral("显示界面"), &TMainFm::N12Click);
    N13 = item(QStringLiteral("隐藏界面"), &TMainFm::N13Click);
    N7 = separator();
    Options1 = item(QStringLiteral("&Options"), &TMainFm::Options1Click);
    N6 = separator();
    N16 = item(QStringLiteral("退出程序"), &TMainFm::N16Click);
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { N13->setEnabled(TrayAvailable()); });
}

void TMainFm::FormCreate(const QString &profileFolder) {
    Guarded([this, &profileFolder] {
        const QDir folder(profileFolder);
        FLanguagePath = folder.filePath(QStringLiteral("language.ini"));
        try {
            EnsureLanguageFile(FLanguagePath);
        } catch (const TLanguageFileError &) {
            // A folder we cannot write to: the texts come from the copy inside the program.
            FLanguagePath = EmbeddedLanguagePath();
        }
        FDisplayFont = NewDefaultFont();
        FConfigPath = folder.filePath(QStringLiteral("config.ini"));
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
        move(FSavedLeft, FSavedTop);
        ApplyDisplaySettings();
        KeepSavedPositionVisible();
        ApplyLanguage(FLanguage);
        N3Click();
    });
}

void TMainFm::ApplyDisplaySettings() {
    Label1->setText(SampleDigits);
    Label1->setFont(ToQFont(FDisplayFont));
    SetDigitsColor(FDisplayFont.Color);
    const QFontMetrics metrics(Label1->font());
    Label1->resize(metrics.horizontalAdvance(SampleDigits), metrics.height());
    Panel1->SetColor(FBackColor);
    QPalette colors = Label1->palette();
    colors.setColor(QPalette::Window,
                    ToQColor(FBackColor)); // the digits paint their own background
    Label1->setPalette(colors);
    Panel1->FitAround(Label1);
    setFixedSize(Panel1->size());
    Label1->setText(QString::fromStdString(FormatDigits(FCountdown.FSetTime)));
}

void TMainFm::ApplyLanguage(const QString &section) {
    Guarded([this, &section] {
        const QHash<QString, QAction *> menuItems = {
            {QStringLiteral("MainFm.N3.Caption"), N3},
            {QStringLiteral("MainFm.N4.Caption"), N4},
            {QStringLiteral("MainFm.N5.Caption"), N5},
            {QStringLiteral("MainFm.N2.Caption"), N2},
            {QStringLiteral("MainFm.N1.Caption"), N1},
            {QStringLiteral("MainFm.N14.Caption"), N14},
            {QStringLiteral("MainFm.N12.Caption"), N12},
            {QStringLiteral("MainFm.N13.Caption"), N13},
            {QStringLiteral("MainFm.N7.Caption"), N7},
            {QStringLiteral("MainFm.Options1.Caption"), Options1},
            {QStringLiteral("MainFm.N6.Caption"), N6},
            {QStringLiteral("MainFm.N16.Caption"), N16},
        };
        // Applied in the file's key order, so an error keeps the texts before it.
        for (const TCaption &caption : ReadCaptions(FLanguagePath, section)) {
            if (caption.Key == QLatin1String("Title"))
                SetApplicationTitle(caption.Text);
            else if (caption.Key == QLatin1String("MainFm.Caption"))
                setWindowTitle(caption.Text);
            else if (caption.Key == QLatin1String("Msg1"))
                FMsg1 = caption.Text;
            else if (caption.Key == QLatin1String("Msg2"))
                FMsg2 = caption.Text;
            else if (QAction *item = menuItems.value(caption.Key))
                caption.IsSeparator ? item->setSeparator(true) : item->setText(caption.Text);
            else if (CaptionSink)
                CaptionSink(caption.Key, caption.Text);
        }
    });
}

void TMainFm::LoadConfig() {
    Guarded([this] {
        if (FConfigPath.isEmpty())
            return;
        TConfigValues values{FSavedTop,  FSavedLeft,          FDisplayFont,
                             FBackColor, FCountdown.FSetTime, FLanguage};
        LoadConfigFile(FConfigPath, values);
        FSavedTop = values.Top;
        FSavedLeft = values.Left;
        FDisplayFont = values.Font;
        FBackColor = values.BackColor;
        FCountdown.FSetTime = values.SetTime;
        FLanguage = values.Language;
    });
}

void TMainFm::SaveConfig() {
    if (FConfigPath.isEmpty())
        return;
    const TConfigValues values{y(), x(), FDisplayFont, FBackColor, FCountdown.FSetTime, FLanguage};
    // However many ways the end is announced (the session, a signal, Exit), the file is written
    // once; again only if something changed since, as after a log-out that was cancelled.
    if (m_savedConfig && *m_savedConfig == values)
        return;
    m_savedConfig = values;
    Guarded([this, &values] { SaveConfigFile(FConfigPath, values); });
}

// A saved position that would put the window off every screen (a monitor was unplugged since)
// opens it at the top-left corner instead; one that shows any part of it is kept.
void TMainFm::KeepSavedPositionVisible() {
    const QRect window(QPoint(FSavedLeft, FSavedTop), size());
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->geometry().intersects(window))
            return;
    FSavedLeft = FSavedTop = 0;
    move(0, 0);
}

void TMainFm::SetDigitsColor(TColor color) {
    QPalette colors = Label1->palette();
    // Set on every tick; only a real change costs a repaint.
    if (colors.color(QPalette::WindowText) == ToQColor(color))
        return;
    colors.setColor(QPalette::WindowText, ToQColor(color));
    Label1->setPalette(colors);
}

void TMainFm::N3Click() {
    Guarded([this] {
        Timer1->stop();
        FCountdown.Restart();
        Timer1->start();
    });
}

void TMainFm::N4Click() {
    Guarded([this] { Timer1->stop(); });
}

void TMainFm::N5Click() {
    Guarded([this] { Timer1->start(); });
}

void TMainFm::N1Click() {
    Guarded([this] {
        if (SetTimeFm) {
            SetTimeFm->show();
            SetTimeFm->raise();
            SetTimeFm->activateWindow();
        }
    });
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
        if (TrayAvailable())
            hide();
    });
}

void TMainFm::Options1Click() {
    Guarded([this] {
        if (OptionsFm) {
            OptionsFm->show();
            OptionsFm->raise();
            OptionsFm->activateWindow();
        }
    });
}

void TMainFm::N16Click() {
    Guarded([this] {
        SaveConfig();
        EndProgram();
    });
}

void TMainFm::EndProgram() {
    emit exitRequested();
    QCoreApplication::quit();
}

void TMainFm::Timer1Timer() {
    Guarded([this] {
        TrayIcon1->SetHint(FMsg1 + Label1->text());
        const TTickResult tick = FCountdown.Tick();
        Label1->setText(QString::fromStdString(tick.Text));
        if (tick.Notify) {
            const QString cr = QStringLiteral("\r");
            TrayIcon1->ShowBalloon(ApplicationTitle(), cr + FMsg2 + cr + cr, 10);
        }
        const TColor color = FDisplayFont.Color;
        SetDigitsColor(tick.Inverse ? InverseColor(color) : color);
    });
}

// Measured against the screen under the window's centre, so that a window dropped on a second
// monitor stays there; with one monitor that is the primary screen.
void TMainFm::KeepOnScreenNow() {
    const QRect window = frameGeometry();
    const QScreen *screen = QGuiApplication::screenAt(window.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        move(KeepOnScreen(window, screen->geometry()));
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
    EndProgram();
}

bool TMainFm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && isVisible() &&
        !m_onScreen) {
        // What the first show does not need (the tray, the dialogs) comes once the digits are on
        // screen, right after they are drawn.
        m_onScreen = true;
        QTimer::singleShot(0, this, [this] {
            TrayIcon1->Show();
            emit firstShown();
        });
    }
    if (watched != Label1)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
        Label1MouseDown(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseMove:
        Label1MouseMove(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        Label1MouseUp();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Dragging the digits moves the window, through the window manager where it can; the right
// button is left to the context menu.
void TMainFm::Label1MouseDown(const QMouseEvent *mouse) {
    if (mouse->button() == Qt::RightButton)
        return;
    m_dragging = true;
    m_systemMove = windowHandle() && windowHandle()->startSystemMove();
    // Taken from the event itself: the window manager may have moved the window (above its
    // taskbar, say) without Qt knowing where it now stands.
    m_dragOffset = Label1->mapTo(this, mouse->position().toPoint());
}

// Without the window manager's move, the window follows the pointer here.
void TMainFm::Label1MouseMove(const QMouseEvent *mouse) {
    if (m_dragging && !m_systemMove)
        move(mouse->globalPosition().toPoint() - m_dragOffset);
}

// The drag has ended: the window is pushed back onto the screen.
void TMainFm::Label1MouseUp() {
    if (!m_dragging)
        return;
    m_dragging = false;
    Guarded([this] { KeepOnScreenNow(); });
}

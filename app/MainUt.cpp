// SPDX-License-Identifier: MIT
#include "app/MainUt.h"

#include "app/AppTitle.h"
#include "app/BevelPanel.h"
#include "app/Guard.h"
#include "app/KeepOnScreen.h"
#include "app/Platform.h"
#include "app/QtColor.h"
#include "app/QtFont.h"
#include "app/SecondTicker.h"
#include "app/TrayIcon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace {

const QString SampleDigits = QStringLiteral(" 00:00:00 ");

QString ExecutableFolder() { return QCoreApplication::applicationDirPath() + QLatin1Char('/'); }

int ScreenPixelsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5) : 96;
}

// A font object with the platform's defaults, as a new font starts.
TFont NewDefaultFont()
{
    const QFont platform = QApplication::font();
    TFont font(ScreenPixelsPerInch());
    font.Name = platform.family();
    font.SetSize(platform.pointSize() > 0 ? platform.pointSize() : 8);
    return font;
}

} // namespace

TMainFm::TMainFm(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    CreateComponents();
    FormCreate();
}

TMainFm::~TMainFm() = default;

void TMainFm::CreateComponents()
{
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

    Label1 = new QLabel(QStringLiteral(" 88:88:88 "), Panel1);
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

    TrayIcon1 = new TrayIcon(QIcon(QStringLiteral(":/icons/countdown-timer.png")), PopupMenu1, this);
}

void TMainFm::CreateMenu()
{
    PopupMenu1 = new QMenu(this);
    const auto item = [this](const QString &caption, void (TMainFm::*handler)()) {
        QAction *action = PopupMenu1->addAction(caption);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    const auto separator = [this] {
        QAction *action = PopupMenu1->addSeparator();
        action->setText(QStringLiteral("-"));
        return action;
    };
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
}

void TMainFm::FormCreate()
{
    Guarded([this] {
        FLanguagePath = ExecutableFolder() + QStringLiteral("language.ini");
        FDisplayFont = NewDefaultFont();
        FConfigPath = ExecutableFolder() + QStringLiteral("config.ini");
        FCountdown.FBlinkPhase = true;
        FCountdown.FTimeUp = false;
        // The window is a Tool window (no taskbar button); X11 needs more at every show.
        winId();
        windowHandle()->installEventFilter(this);
    });
}

void TMainFm::FormShow()
{
    Guarded([this] {
        move(FSavedLeft, FSavedTop);
        ApplyDisplaySettings();
        N3Click();
    });
}

void TMainFm::ApplyDisplaySettings()
{
    Label1->setText(SampleDigits);
    Label1->setFont(ToQFont(FDisplayFont));
    SetDigitsColor(FDisplayFont.Color);
    const QFontMetrics metrics(Label1->font());
    Label1->resize(metrics.horizontalAdvance(SampleDigits), metrics.height());
    Panel1->SetColor(FBackColor);
    Panel1->FitAround(Label1);
    setFixedSize(Panel1->size());
    Label1->setText(QString::fromStdString(FormatDigits(FCountdown.FSetTime)));
}

void TMainFm::SetDigitsColor(TColor color)
{
    QPalette colors = Label1->palette();
    colors.setColor(QPalette::WindowText, ToQColor(color));
    Label1->setPalette(colors);
}

void TMainFm::N3Click()
{
    Guarded([this] {
        Timer1->stop();
        FCountdown.Restart();
        Timer1->start();
    });
}

void TMainFm::N4Click()
{
    Guarded([this] { Timer1->stop(); });
}

void TMainFm::N5Click()
{
    Guarded([this] { Timer1->start(); });
}

void TMainFm::N1Click()
{
    Guarded([this] {
        if (SetTimeFm) {
            SetTimeFm->show();
            SetTimeFm->raise();
            SetTimeFm->activateWindow();
        }
    });
}

void TMainFm::N12Click()
{
    Guarded([this] {
        show();
        raise();
        activateWindow();
    });
}

void TMainFm::N13Click()
{
    Guarded([this] { hide(); });
}

void TMainFm::Options1Click()
{
    Guarded([this] {
        if (OptionsFm) {
            OptionsFm->show();
            OptionsFm->raise();
            OptionsFm->activateWindow();
        }
    });
}

void TMainFm::N16Click()
{
    Guarded([this] { EndProgram(); });
}

void TMainFm::EndProgram()
{
    emit exitRequested();
    QCoreApplication::quit();
}

void TMainFm::Timer1Timer()
{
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

void TMainFm::KeepOnScreenNow()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen)
        move(KeepOnScreen(frameGeometry(), screen->geometry().size()));
}

void TMainFm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    Platform::KeepOffTaskbar(this);
    m_taskbarStatePending = true;
    FormShow();
}

void TMainFm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // A Tool window does not end the program by itself; closing this one must.
    EndProgram();
}

bool TMainFm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && m_taskbarStatePending &&
        isVisible()) {
        m_taskbarStatePending = false;
        Platform::KeepOffTaskbar(this);
    }
    if (watched != Label1)
        return QWidget::eventFilter(watched, event);

    // Dragging the digits moves the window; the right button is left to the context menu.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::RightButton) {
            m_dragging = true;
            m_dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            move(mouse->globalPosition().toPoint() - m_dragOffset);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            Guarded([this] { KeepOnScreenNow(); });
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

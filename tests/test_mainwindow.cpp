// SPDX-License-Identifier: MIT
#include "app/AppTitle.h"
#include "app/BevelPanel.h"
#include "app/DigitsLabel.h"
#include "app/MainUt.h"
#include "app/Platform.h"
#include "app/SecondTicker.h"
#include "app/TimeUpAlert.h"
#include "app/TrayBalloon.h"
#include "app/TrayIcon.h"
#include "app/WindowPlacement.h"
#include "language/LanguageFile.h"
#include "settings/Gb18030.h"
#include "tests/FirstPaint.h"
#include "values/DateTimeText.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

const QPoint SavedPosition(100, 50);

// Profile files of the windows under test, away from the build folder.
QString ProfileFolder() {
    static QTemporaryDir folder;
    return folder.path();
}

// The main window with a tray the test switches on and off; the offscreen platform has none.
class TrayMainFm : public TMainFm {
public:
    using TMainFm::TMainFm;
    bool hasTray = true;

protected:
    bool trayAvailable() const override { return hasTray; }
};

// A window that never writes its settings, opens at SavedPosition and counts down `seconds`.
// The show sequence has not run yet: set what it should see, then show().
std::unique_ptr<TrayMainFm> NewWindow(long long seconds) {
    auto window = std::make_unique<TrayMainFm>(ProfileFolder());
    window->FConfigPath.clear();
    window->FSavedLeft = SavedPosition.x();
    window->FSavedTop = SavedPosition.y();
    window->FCountdown.FSetTime = OnAnchorDay(seconds);
    window->FDisplayFont.Color = 0x00C06030;
    return window;
}

// A window after its show sequence and its first paint. The language texts are applied right
// after that paint, so the messages and the title are set after it.
std::unique_ptr<TrayMainFm> ShownWindow(long long seconds) {
    auto window = NewWindow(seconds);
    if (!ShowUntilDrawn(*window))
        qFatal("the window was never drawn");
    window->FMsg1 = QStringLiteral("倒计时还剩：");
    window->FMsg2 = QStringLiteral("时间到了！");
    SetApplicationTitle(QStringLiteral("倒计时器"));
    return window;
}

// The left button pressed on the digits (or its press come as a double-click), and the pointer
// moved past the drag distance: a drag has begun.
void StartDragging(TMainFm &window, QEvent::Type press = QEvent::MouseButtonPress) {
    const auto send = [&window](QEvent::Type type, QPoint at, Qt::MouseButton button) {
        QMouseEvent event(type, QPointF(at), window.Label1->mapToGlobal(at), button, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(window.Label1, &event);
    };
    send(press, QPoint(5, 5), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(5 + 2 * QApplication::startDragDistance(), 5), Qt::NoButton);
}

// A drag of the digits that ends with the window at `to`, as a window manager that keeps the
// release would leave it; it is over once its place is the chosen one (and saved).
void DragTo(TMainFm &window, QPoint to) {
    StartDragging(window);
    window.move(to);
    QTRY_COMPARE(window.placement().chosenPosition(), to);
}

void Tick(TMainFm &window, int times = 1) {
    for (int i = 0; i < times; ++i)
        window.Timer1Timer();
}

QColor DigitsColor(const TMainFm &window) {
    return window.Label1->palette().color(QPalette::WindowText);
}

QSize PrimaryScreenSize() {
    return QGuiApplication::primaryScreen()->geometry().size();
}

// A profile file as a test puts it in a fresh folder, and as the program left it.
void WriteFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray ReadFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// When a save comes that the program is told to make before its window is first drawn.
enum class SaveComes { BeforeTheShow, AfterTheShow, FromAnotherThread };

} // namespace

Q_DECLARE_METATYPE(SaveComes)

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void menuHoldsTheCommandsInOrder();
    void menuTextsComeFromTheLanguageFile();
    void windowIsABorderlessToolAboveOthers();

    void pauseStopsTheTimerAndFreezesTheTimeLeft();
    void resumeContinuesFromTheFrozenTime();
    void restartCountsAgainFromTheStartTime_data();
    void restartCountsAgainFromTheStartTime();
    void theNoticesActionsRestartAndShow();
    void anotherStartBringsTheTimerForward();
    void pauseAndResumeShowTheState_data();
    void pauseAndResumeShowTheState();

    void trayHintLagsTheDigitsByOneTick();
    void oneBalloonPerTimeUp();
    void balloonIsBuiltSecondsBeforeItsAlert();
    void noTimeAtAllGivesOneBalloonOverRestarts();

    void countingTicksShowTheFontColour();
    void timeUpTicksBlinkStartingWithTheInverse();

    void layoutFitsThePanelAroundTheDigits_data();
    void layoutFitsThePanelAroundTheDigits();
    void showPlacesTheWindowAtTheSavedPosition_data();
    void showPlacesTheWindowAtTheSavedPosition();
    void showWhileVisibleKeepsTheCountAndPosition();
    void hiddenWindowKeepsCounting();
    void hideNeedsATray();
    void theAlertAsksTheWindowForTheTray();
    void hiddenWindowReturnsWhenTheTrayGoes();
    void aSuspendCountsAsTimeGoneBy();
    void hideThenShowReturnsToTheSavedPositionAndRestarts();

    void settingsAreWrittenOncePerRun();
    void failedSaveIsTriedAgain();
    void twoCopiesKeepEachOthersChanges();
    void exitAndClosingEndTheProgramAndSave_data();
    void exitAndClosingEndTheProgramAndSave();

    void keepOnScreenNowPullsTheWindowOntoItsScreen();
    void dragEndsOnScreenWhenTheReleaseNeverComes();
    void aPressThatComesAsADoubleClickStillActs();
    void theKeyboardOpensTheMenuAtTheWindow_data();
    void theKeyboardOpensTheMenuAtTheWindow();
    void unmovedWindowSavesTheLoadedPosition();
    void digitsTooLargeForTheScreenShrinkToFit();
    void digitsTooSmallToReadAreRaised_data();
    void digitsTooSmallToReadAreRaised();
    void withoutAFolderNothingIsWritten();
    void overlongMessagesAreCut();

    void theDigitsAreDrawnBeforeTheTextsAreRead_data();
    void theDigitsAreDrawnBeforeTheTextsAreRead();
    void aSaveBeforeTheFirstPaintKeepsEverything_data();
    void aSaveBeforeTheFirstPaintKeepsEverything();
    void aMenuAskedForBeforeTheFirstPaintHasItsCaptions();
};

// The menu lists its commands in the order every section of the language file lists their
// captions (the desktop tests find an entry by its caption there), in the default section's words.
void TestMainWindow::menuHoldsTheCommandsInOrder() {
    const auto w = ShownWindow(0);
    const QList<QAction *> expected = {w->N3,  w->N4,  w->N5, w->N2,       w->N1, w->N14,
                                       w->N12, w->N13, w->N7, w->Options1, w->N6, w->N16};
    QCOMPARE(w->PopupMenu1->actions(), expected);
    QStringList names, captions;
    for (const QAction *action : w->PopupMenu1->actions()) {
        names << action->objectName();
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }

    QFile file(EmbeddedLanguagePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QMap<QString, QStringList> namesBySection, captionsBySection;
    QString section;
    const QRegularExpression menuKey(QStringLiteral("^MainFm\\.(\\w+)\\.Caption = '(.*)'$"));
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QString text = DecodeGb18030(line.trimmed());
        if (text.startsWith(QLatin1Char('[')))
            section = text.mid(1, text.size() - 2);
        else if (const QRegularExpressionMatch match = menuKey.match(text); match.hasMatch()) {
            namesBySection[section] << match.captured(1);
            captionsBySection[section] << match.captured(2);
        }
    }
    QCOMPARE(namesBySection.keys(),
             QStringList({QStringLiteral("English"), QStringLiteral("简体中文")}));
    for (const QStringList &inFile : std::as_const(namesBySection))
        QCOMPARE(inFile, names);
    QCOMPARE(captions, captionsBySection.value(QStringLiteral("简体中文")));
}

// Each item takes its text from its key in the chosen section, a separator stays one whatever its
// key says, and an item whose key the file lacks shows what the shipped English section says.
void TestMainWindow::menuTextsComeFromTheLanguageFile() {
    const auto w = ShownWindow(0);
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("language.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Mine]\r\n");
    for (const QAction *action : w->PopupMenu1->actions())
        file.write("MainFm." + action->objectName().toLatin1() + ".Caption = 'my " +
                   action->objectName().toLatin1() + "'\r\n");
    file.close();
    w->FLanguagePath = file.fileName();
    w->ApplyLanguage(QStringLiteral("Mine"));
    for (const QAction *action : w->PopupMenu1->actions()) {
        if (action->isSeparator())
            continue;
        QCOMPARE(action->text(), QStringLiteral("my ") + action->objectName());
    }
    const QList<QAction *> separators = {w->N2, w->N14, w->N7, w->N6};
    for (const QAction *separator : separators)
        QVERIFY(separator->isSeparator());

    w->ApplyLanguage(QStringLiteral("not in the file"));
    const QList<Caption> english =
        ReadCaptions(EmbeddedLanguagePath(), QStringLiteral("English"), TMainFm::menuCaptionKeys());
    for (const QAction *action : w->PopupMenu1->actions()) {
        const QString key = QStringLiteral("MainFm.%1.Caption").arg(action->objectName());
        const auto shipped = std::find_if(english.begin(), english.end(),
                                          [&key](const Caption &c) { return c.Key == key; });
        QVERIFY2(shipped != english.end(), qPrintable(key));
        QCOMPARE(action->isSeparator() ? QStringLiteral("-") : action->text(), shipped->Text);
    }
}

void TestMainWindow::windowIsABorderlessToolAboveOthers() {
    const auto w = NewWindow(0);
    QCOMPARE(w->windowType(), Qt::Tool);
    QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The hand cursor comes once the window is on screen: its theme is not needed before.
    w->show();
    QTRY_COMPARE(w->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(w->Label1->cursor().shape(), Qt::PointingHandCursor);
}

void TestMainWindow::pauseStopsTheTimerAndFreezesTheTimeLeft() {
    const auto w = ShownWindow(10);
    QVERIFY(w->Timer1->isActive());
    Tick(*w, 2);
    w->N4Click();
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(w->FCountdown.FRemaining, OnAnchorDay(8));
    QCOMPARE(w->Label1->text(), QStringLiteral(" 00:00:09 "));
}

void TestMainWindow::resumeContinuesFromTheFrozenTime() {
    const auto w = ShownWindow(10);
    Tick(*w, 2);
    w->N4Click();
    w->N5Click();
    QVERIFY(w->Timer1->isActive());
    Tick(*w);
    QCOMPARE(w->Label1->text(), QStringLiteral(" 00:00:08 "));
    QCOMPARE(w->FCountdown.FRemaining, OnAnchorDay(7));
}

void TestMainWindow::restartCountsAgainFromTheStartTime_data() {
    QTest::addColumn<bool>("paused");
    QTest::newRow("while counting") << false;
    QTest::newRow("while paused") << true;
}

void TestMainWindow::restartCountsAgainFromTheStartTime() {
    QFETCH(bool, paused);
    const auto w = ShownWindow(10);
    Tick(*w, 3);
    if (paused)
        w->N4Click();
    w->N3Click();
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->FCountdown.FRemaining, OnAnchorDay(10));
    Tick(*w);
    QCOMPARE(w->Label1->text(), QStringLiteral(" 00:00:10 "));
}

// The time-up notice's Restart starts the count again; a click on the notice shows the timer.
void TestMainWindow::theNoticesActionsRestartAndShow() {
    const auto w = ShownWindow(10);
    Tick(*w, 3);
    w->N4Click();
    emit w->alert().restartChosen();
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->FCountdown.FRemaining, OnAnchorDay(10));
    w->N13Click();
    QVERIFY(!w->isVisible());
    emit w->alert().showChosen();
    QVERIFY(w->isVisible());
}

// Another start of the program asks for this timer: it comes back with its count where it was,
// and its digits show that count, not the start time.
void TestMainWindow::anotherStartBringsTheTimerForward() {
    const auto w = ShownWindow(10);
    Tick(*w, 3);
    w->N13Click();
    Tick(*w, 2);
    const QString counted = w->Label1->text();
    QVERIFY(counted != FormatDigits(w->FCountdown.FSetTime));
    w->bringForward();
    QVERIFY(w->isVisible());
    QCOMPARE(w->FCountdown.FRemaining, OnAnchorDay(5));
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->Label1->text(), counted);
}

void TestMainWindow::pauseAndResumeShowTheState_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("paused");
    QTest::newRow("counting") << QStringList{} << false;
    QTest::newRow("paused") << QStringList{"pause"} << true;
    QTest::newRow("resumed") << QStringList{"pause", "resume"} << false;
    QTest::newRow("restarted while paused") << QStringList{"pause", "restart"} << false;
    QTest::newRow("paused while the digits blink") << QStringList{"blink", "pause"} << true;
    QTest::newRow("paused and resumed while blinking") << QStringList{"blink", "pause", "resume"} << false;
    // clang-format on
}

// Pause is disabled while paused and Resume while counting; paused digits are dimmed toward the
// panel in their own colour, never left in the blinking's inverse.
void TestMainWindow::pauseAndResumeShowTheState() {
    QFETCH(QStringList, steps);
    QFETCH(bool, paused);
    const auto w = ShownWindow(1);
    w->FBackColor = 0x00204080;
    for (const QString &step : steps) {
        if (step == QLatin1String("blink"))
            Tick(*w, 2); // the time-up, then the digits in the inverse colour
        else if (step == QLatin1String("pause"))
            w->N4Click();
        else if (step == QLatin1String("resume"))
            w->N5Click();
        else
            w->N3Click();
    }
    QCOMPARE(w->N4->isEnabled(), !paused);
    QCOMPARE(w->N5->isEnabled(), paused);
    QCOMPARE(DigitsColor(*w), paused ? QColor(0x58, 0x50, 0x70) : QColor(0x30, 0x60, 0xC0));
}

void TestMainWindow::trayHintLagsTheDigitsByOneTick() {
    const auto w = ShownWindow(6);
    Tick(*w);
    QCOMPARE(w->TrayIcon1->hint(), QStringLiteral("倒计时还剩： 00:00:06 "));
    QCOMPARE(w->Label1->text(), QStringLiteral(" 00:00:06 "));
    Tick(*w);
    QCOMPARE(w->TrayIcon1->hint(), QStringLiteral("倒计时还剩： 00:00:06 "));
    QCOMPARE(w->Label1->text(), QStringLiteral(" 00:00:05 "));
}

// No session bus: the alert takes the balloon's way whatever runs on this machine.
void TestMainWindow::initTestCase() {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/countdown-test-bus");
    QLocale::setDefault(QLocale::c()); // a language of none of the sections: the default texts
}

void TestMainWindow::oneBalloonPerTimeUp() {
    const auto w = ShownWindow(2);
    QSignalSpy balloons(&w->alert(), &TimeUpAlert::alertRaised);
    Tick(*w, 2);
    QCOMPARE(balloons.count(), 0);
    Tick(*w, 5);
    QCOMPARE(balloons.count(), 1);
    // The title and message the language file gave at the show.
    QCOMPARE(balloons.at(0).at(0).toString(), QStringLiteral("Tarnovel倒计时专家V1.5"));
    QCOMPARE(balloons.at(0).at(1).toString(), QStringLiteral("\r定时间到。\r\r"));

    w->N3Click();
    Tick(*w, 2);
    QCOMPARE(balloons.count(), 1);
    Tick(*w, 5);
    QCOMPARE(balloons.count(), 2);
}

void TestMainWindow::balloonIsBuiltSecondsBeforeItsAlert() {
    if (Platform::TrayShowsNotices())
        QSKIP("the system shows the tray's notices: no balloon of the program's");
    const auto w = ShownWindow(14);
    w->TrayIcon1->show();
    const auto balloon = [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<TrayBalloon *>(widget))
                return found;
        return static_cast<TrayBalloon *>(nullptr);
    };
    Tick(*w, 4); // 10 s left
    QVERIFY(!balloon());
    Tick(*w); // 9 s left
    QVERIFY(balloon() && !balloon()->isVisible());
    Tick(*w, 10);
    QVERIFY(balloon()->isVisible());
}

void TestMainWindow::noTimeAtAllGivesOneBalloonOverRestarts() {
    const auto w = ShownWindow(0);
    QSignalSpy balloons(&w->alert(), &TimeUpAlert::alertRaised);
    Tick(*w);
    QCOMPARE(balloons.count(), 1);
    for (int restart = 0; restart < 2; ++restart) {
        w->N3Click();
        Tick(*w, 3);
    }
    QCOMPARE(balloons.count(), 1);
}

void TestMainWindow::countingTicksShowTheFontColour() {
    const auto w = ShownWindow(10);
    QCOMPARE(DigitsColor(*w), QColor(0x30, 0x60, 0xC0));
    w->FDisplayFont.Color = 0x0000FF;
    QCOMPARE(DigitsColor(*w), QColor(0x30, 0x60, 0xC0)); // not before the next tick
    Tick(*w);
    QCOMPARE(DigitsColor(*w), QColor(0xFF, 0x00, 0x00));
    Tick(*w);
    QCOMPARE(DigitsColor(*w), QColor(0xFF, 0x00, 0x00));
}

void TestMainWindow::timeUpTicksBlinkStartingWithTheInverse() {
    const auto w = ShownWindow(1);
    Tick(*w);
    QCOMPARE(DigitsColor(*w), QColor(0x30, 0x60, 0xC0));
    const QColor inverse(0xCF, 0x9F, 0x3F);
    const QList<QColor> blinking = {inverse, QColor(0x30, 0x60, 0xC0), inverse};
    for (const QColor &expected : blinking) {
        Tick(*w);
        QCOMPARE(DigitsColor(*w), expected);
    }
    w->FDisplayFont.Color = 0x00FFFF; // yellow, whose inverse is blue
    Tick(*w);
    QCOMPARE(DigitsColor(*w), QColor(0xFF, 0xFF, 0x00));
    Tick(*w);
    QCOMPARE(DigitsColor(*w), QColor(0x00, 0x00, 0xFF));
}

void TestMainWindow::layoutFitsThePanelAroundTheDigits_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<long long>("seconds");
    QTest::addColumn<QString>("digits");
    QTest::newRow("small font") << 8 << 3723LL << QStringLiteral(" 01:02:03 ");
    QTest::newRow("large font") << 48 << 86399LL << QStringLiteral(" 23:59:59 ");
}

void TestMainWindow::layoutFitsThePanelAroundTheDigits() {
    QFETCH(int, points);
    QFETCH(long long, seconds);
    QFETCH(QString, digits);
    const auto w = NewWindow(seconds);
    w->FDisplayFont.SetSize(points);
    w->show();
    QCOMPARE(w->Label1->parentWidget(), w->Panel1);
    QCOMPARE(w->Panel1->pos(), QPoint(0, 0));
    QCOMPARE(w->Label1->pos(), QPoint(4, 4));
    QCOMPARE(w->Panel1->size(), w->Label1->size() + QSize(8, 8));
    QCOMPARE(w->size(), w->Panel1->size());
    QCOMPARE(w->Label1->text(), digits);
}

// Expected places: Far stands for the far edge, where the window touches the screen's right
// or bottom.
constexpr int Far = INT_MAX;

void TestMainWindow::showPlacesTheWindowAtTheSavedPosition_data() {
    QTest::addColumn<QPoint>("saved");
    QTest::addColumn<QPoint>("expected");
    const QSize screen = PrimaryScreenSize();
    QTest::newRow("on screen") << QPoint(100, 50) << QPoint(100, 50);
    QTest::newRow("partly off the top-left") << QPoint(-50, -20) << QPoint(0, 0);
    QTest::newRow("partly past the right") << QPoint(screen.width() - 30, 300) << QPoint(Far, 300);
    QTest::newRow("digits cut by the top") << QPoint(600, -20) << QPoint(600, 0);
    QTest::newRow("off every screen") << QPoint(5000, 5000) << QPoint(Far, Far);
    QTest::newRow("integer limits") << QPoint(INT_MAX, INT_MIN) << QPoint(Far, 0);
}

void TestMainWindow::showPlacesTheWindowAtTheSavedPosition() {
    QFETCH(QPoint, saved);
    QFETCH(QPoint, expected);
    const auto w = NewWindow(10);
    w->FSavedLeft = saved.x();
    w->FSavedTop = saved.y();
    w->show();
    const QSize screen = PrimaryScreenSize();
    if (expected.x() == Far)
        expected.setX(screen.width() - w->width());
    if (expected.y() == Far)
        expected.setY(screen.height() - w->height());
    QCOMPARE(w->pos(), expected);
    QCOMPARE(QPoint(w->FSavedLeft, w->FSavedTop), expected);
    QCOMPARE(w->placement().chosenPosition(), expected); // what a save then writes
}

void TestMainWindow::showWhileVisibleKeepsTheCountAndPosition() {
    const auto w = ShownWindow(10);
    Tick(*w, 3);
    w->move(200, 150);
    w->N12Click();
    QVERIFY(w->isVisible());
    QCOMPARE(w->pos(), QPoint(200, 150));
    QCOMPARE(w->FCountdown.FRemaining, OnAnchorDay(7));
}

void TestMainWindow::hiddenWindowKeepsCounting() {
    const auto w = ShownWindow(10);
    Tick(*w);
    w->N13Click();
    QVERIFY(!w->isVisible());
    QVERIFY(w->Timer1->isActive());
    Tick(*w);
    QCOMPARE(w->TrayIcon1->hint(), QStringLiteral("倒计时还剩： 00:00:10 "));
    Tick(*w);
    QCOMPARE(w->TrayIcon1->hint(), QStringLiteral("倒计时还剩： 00:00:09 "));
}

// Without a tray a hidden window could not be shown again, so Hide is refused and greyed out.
// One answer to "is there a tray": the alert asks the window's.
void TestMainWindow::theAlertAsksTheWindowForTheTray() {
    const auto w = ShownWindow(10);
    for (const bool tray : {true, false}) {
        w->hasTray = tray;
        QCOMPARE(w->alert().trayAvailable(), tray);
    }
}

void TestMainWindow::hideNeedsATray() {
    const auto w = ShownWindow(10);
    w->hasTray = false;
    emit w->PopupMenu1->aboutToShow();
    QVERIFY(!w->N13->isEnabled());
    w->N13Click();
    QVERIFY(w->isVisible());

    w->hasTray = true; // a tray appeared
    emit w->PopupMenu1->aboutToShow();
    QVERIFY(w->N13->isEnabled());
    w->N13Click();
    QVERIFY(!w->isVisible());
}

// A tray that leaves while the window is hidden would leave nothing to bring it back. The user
// asked for nothing: the countdown goes on where it was, that tick counted too.
void TestMainWindow::hiddenWindowReturnsWhenTheTrayGoes() {
    const auto w = ShownWindow(10);
    Tick(*w, 3);
    w->N13Click();
    QVERIFY(!w->isVisible());
    w->hasTray = false;
    Tick(*w); // looked for at every tick while hidden
    QVERIFY(w->isVisible());
    QCOMPARE(w->FCountdown.FRemaining, OnAnchorDay(6));
    QCOMPARE(w->Label1->text(), QStringLiteral(" 00:00:07 ")); // as four ticks show it
    QVERIFY(w->Timer1->isActive());
}

// The computer sleeps: on the clock the countdown counts by, the seconds go on; the first tick
// after the resume shows the time really left, brings one alert if zero went by, and a paused
// countdown keeps its time.
void TestMainWindow::aSuspendCountsAsTimeGoneBy() {
    qint64 now = 0;
    const auto slept = [&now](qint64 seconds) { now += seconds * 1'000'000'000; };
    const auto w = ShownWindow(600);
    QSignalSpy balloons(&w->alert(), &TimeUpAlert::alertRaised);
    w->Timer1->useClock([&now] { return now; });
    w->N3Click(); // restarted on this clock
    slept(300);
    w->Timer1->checkNow();
    QCOMPARE(w->Label1->text(), QStringLiteral(" 00:05:01 ")); // as the 300th tick shows it
    QCOMPARE(w->FCountdown.FRemaining, OnAnchorDay(300));

    w->N4Click(); // paused, then asleep
    slept(1000);
    w->Timer1->checkNow();
    QCOMPARE(w->FCountdown.FRemaining, OnAnchorDay(300));
    w->N5Click();
    slept(1);
    w->Timer1->checkNow();
    QCOMPARE(w->FCountdown.FRemaining, OnAnchorDay(299));

    slept(5000); // past zero
    w->Timer1->checkNow();
    QCOMPARE(w->Label1->text(), QStringLiteral(" 00:00:00 "));
    QVERIFY(w->FCountdown.FTimeUp);
    QCOMPARE(balloons.count(), 1);
    slept(10);
    w->Timer1->checkNow();
    QCOMPARE(balloons.count(), 1); // one alert for one zero
}

void TestMainWindow::hideThenShowReturnsToTheSavedPositionAndRestarts() {
    const auto w = ShownWindow(10);
    Tick(*w, 3);
    w->N4Click();
    w->move(200, 150);
    w->N13Click();
    w->N12Click();
    QVERIFY(w->isVisible());
    QCOMPARE(w->pos(), SavedPosition);
    QCOMPARE(w->FCountdown.FRemaining, OnAnchorDay(10));
    QCOMPARE(w->Label1->text(), QStringLiteral(" 00:00:10 "));
    QVERIFY(w->Timer1->isActive());
}

// Exit, a stop signal and the session's end may all ask; the file is written once, and again only
// when something changed in between (a log-out that was cancelled).
void TestMainWindow::settingsAreWrittenOncePerRun() {
    QTemporaryDir folder;
    const auto w = ShownWindow(10);
    w->FConfigPath = folder.filePath(QStringLiteral("config.ini"));
    const auto contents = [&w] {
        QFile file(w->FConfigPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    w->SaveConfig();
    QVERIFY(contents().contains("SetTime=00:00:10"));
    QFile file(w->FConfigPath);
    QVERIFY(file.open(QIODevice::Append));
    file.write("; marker\r\n");
    file.close();
    w->SaveConfig();
    QVERIFY(contents().endsWith("; marker\r\n")); // not written again

    w->FLanguage = QStringLiteral("English");
    w->SaveConfig();
    QVERIFY(contents().contains("Select=English"));
}

// A save that failed (here a folder stands in the file's place) is tried again at the next one,
// though nothing changed in between.
void TestMainWindow::failedSaveIsTriedAgain() {
    QTemporaryDir folder;
    const auto w = ShownWindow(10);
    w->FConfigPath = folder.filePath(QStringLiteral("config.ini"));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("config.ini")));
    w->SaveConfig();
    QVERIFY(QFileInfo(w->FConfigPath).isDir());
    QVERIFY(QDir(folder.path()).rmdir(QStringLiteral("config.ini")));
    w->SaveConfig();
    QFile file(w->FConfigPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("SetTime=00:00:10"));
}

// Two copies of the program on one config.ini: one is dragged, the other changes nothing and
// ends after it; the drag stays. A hand edit made meanwhile stays through the next drag.
void TestMainWindow::twoCopiesKeepEachOthersChanges() {
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("config.ini"));
    QFile seed(config);
    QVERIFY(seed.open(QIODevice::WriteOnly));
    seed.write("[Position]\r\nTop=50\r\nLeft=100\r\n[Language]\r\nSelect=English\r\n");
    seed.close();
    const auto first = std::make_unique<TrayMainFm>(folder.path());
    const auto second = std::make_unique<TrayMainFm>(folder.path());
    first->show();
    second->show();
    DragTo(*first, QPoint(300, 200)); // its end saves
    second->SaveConfig();             // the other's end: nothing changed in it
    const auto read = [&config] {
        QFile file(config);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QVERIFY(read().contains("Left=300\r\n"));

    QByteArray edited = read();
    edited.replace("Select=English", "Select=简体中文");
    QFile hand(config);
    QVERIFY(hand.open(QIODevice::WriteOnly));
    hand.write(edited);
    hand.close();
    DragTo(*first, QPoint(400, 250));
    QVERIFY(read().contains("Select=简体中文"));
    QVERIFY(read().contains("Left=400\r\n"));
}

void TestMainWindow::exitAndClosingEndTheProgramAndSave_data() {
    QTest::addColumn<bool>("close"); // closed by the window manager, not by Exit
    QTest::newRow("Exit") << false;
    QTest::newRow("window closed") << true;
}

// The event loop the program runs ends, and the settings are on disk by then.
void TestMainWindow::exitAndClosingEndTheProgramAndSave() {
    QFETCH(bool, close);
    QTemporaryDir folder;
    const auto w = ShownWindow(10);
    w->FConfigPath = folder.filePath(QStringLiteral("config.ini"));
    w->FCountdown.FSetTime = OnAnchorDay(90);
    QTimer::singleShot(0, w.get(), [&w, close] { close ? void(w->close()) : w->N16Click(); });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(2); }); // never ended: fails, not hangs
    QCOMPARE(QCoreApplication::exec(), 0);
    QFile saved(w->FConfigPath);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("SetTime=00:01:30"));
}

void TestMainWindow::keepOnScreenNowPullsTheWindowOntoItsScreen() {
    const auto w = ShownWindow(10);
    const QSize screen = PrimaryScreenSize();

    w->move(-50, -20);
    w->placement().keepOnScreen();
    QCOMPARE(w->pos(), QPoint(0, 0));

    w->move(screen.width() - 10, screen.height() - 10);
    w->placement().keepOnScreen();
    QCOMPARE(w->pos(), QPoint(screen.width() - w->width(), screen.height() - w->height()));

    w->move(30, 40);
    w->placement().keepOnScreen();
    QCOMPARE(w->pos(), QPoint(30, 40));
}

// A window manager that moves the window itself may keep the button's release: once the window
// stands still with no button held, it is pushed back onto the screen and that place is saved.
void TestMainWindow::dragEndsOnScreenWhenTheReleaseNeverComes() {
    QTemporaryDir folder;
    const auto w = ShownWindow(10);
    w->FConfigPath = folder.filePath(QStringLiteral("config.ini"));
    StartDragging(*w);
    w->move(-40, -30); // where the window manager dropped it; no release follows
    QTRY_COMPARE(w->placement().chosenPosition(), QPoint(0, 0));
    QCOMPARE(w->pos(), QPoint(0, 0));
    QFile file(w->FConfigPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY(saved.contains("Top=0") && saved.contains("Left=0"));
}

// A second press soon after the first reaches the program as a double-click only: the menu still
// opens, and a drag still starts.
void TestMainWindow::aPressThatComesAsADoubleClickStillActs() {
    QTemporaryDir folder;
    const auto w = ShownWindow(10);
    w->FConfigPath = folder.filePath(QStringLiteral("config.ini"));
    const QPoint at = w->Label1->mapToGlobal(QPoint(5, 5));
    QMouseEvent right(QEvent::MouseButtonDblClick, QPointF(5, 5), at, Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->Label1, &right);
    QTRY_VERIFY(w->PopupMenu1->isVisible());
    w->PopupMenu1->hide();

    StartDragging(*w, QEvent::MouseButtonDblClick);
    w->move(-40, -30); // dragged past the corner
    QTRY_COMPARE(w->placement().chosenPosition(), QPoint(0, 0));
}

void TestMainWindow::theKeyboardOpensTheMenuAtTheWindow_data() {
    QTest::addColumn<bool>("menuKey"); // the Menu key, as the window system reports it
    QTest::newRow("Shift+F10") << false;
    QTest::newRow("Menu key") << true;
}

// Wherever the pointer is: the X server reports the Menu key with the pointer's place.
void TestMainWindow::theKeyboardOpensTheMenuAtTheWindow() {
    QFETCH(bool, menuKey);
    const auto w = ShownWindow(10);
    const QPoint pointer = w->geometry().bottomRight() + QPoint(300, 200);
    if (menuKey) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, w->mapFromGlobal(pointer), pointer);
        QCoreApplication::sendEvent(w.get(), &menu);
    } else {
        QTest::keyClick(w.get(), Qt::Key_F10, Qt::ShiftModifier);
    }
    QTRY_VERIFY(w->PopupMenu1->isVisible());
    QCOMPARE(w->PopupMenu1->pos(), w->mapToGlobal(w->rect().center()));
    w->PopupMenu1->hide();
}

// A window manager that offsets the window (by its border, say) must not move the saved place.
void TestMainWindow::unmovedWindowSavesTheLoadedPosition() {
    QTemporaryDir folder;
    const auto w = ShownWindow(10);
    w->FConfigPath = folder.filePath(QStringLiteral("config.ini"));
    w->move(SavedPosition + QPoint(2, 22));
    w->SaveConfig();
    QFile file(w->FConfigPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY(saved.contains("Top=50\r\n") && saved.contains("Left=100\r\n"));
}

void TestMainWindow::digitsTooLargeForTheScreenShrinkToFit() {
    const auto w = NewWindow(10);
    w->FDisplayFont.SetSize(3072);
    const TFont chosen = w->FDisplayFont;
    w->show();
    const QSize screen = PrimaryScreenSize();
    QVERIFY(w->width() <= screen.width() && w->height() <= screen.height());
    QVERIFY(w->width() > screen.width() / 2); // the largest that fits, not some small default
    QCOMPARE(w->FDisplayFont, chosen);        // the setting itself stays
}

void TestMainWindow::digitsTooSmallToReadAreRaised_data() {
    QTest::addColumn<int>("size"); // the digits' size in points, as a file may hold it
    QTest::newRow("0") << 0;
    QTest::newRow("1") << 1;
    QTest::newRow("-1") << -1;
}

void TestMainWindow::digitsTooSmallToReadAreRaised() {
    QFETCH(int, size);
    const auto w = NewWindow(10);
    w->FDisplayFont.SetSize(size);
    const TFont chosen = w->FDisplayFont;
    w->show();
    QVERIFY(w->Label1->font().pixelSize() >= 10);
    QVERIFY2(w->width() > 40 && w->height() > 12, // 13x9 before
             qPrintable(QStringLiteral("%1x%2").arg(w->width()).arg(w->height())));
    QCOMPARE(w->FDisplayFont, chosen); // the setting itself stays
}

// No folder for the profile files (a user without a home): the texts and settings are the
// program's own, and no file is written, in the working folder least of all.
void TestMainWindow::withoutAFolderNothingIsWritten() {
    QTemporaryDir working;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working.path()));
    {
        TMainFm window{QString()};
        QVERIFY(ShowUntilDrawn(window));
        window.FBackColor = 0x123456; // something to save
        window.SaveConfig();
        QCOMPARE(window.N3->text(), QStringLiteral("重新开始"));
    }
    QDir::setCurrent(before);
    QCOMPARE(QDir(working.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestMainWindow::overlongMessagesAreCut() {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("language.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[L]\r\nMsg1=" + QByteArray(1 << 20, 'a') + "\r\nMsg2=" + QByteArray(1 << 20, 'b') +
               "\r\n");
    file.close();
    TMainFm window(folder.path());
    window.ApplyLanguage(QStringLiteral("L"));
    QCOMPARE(window.FMsg1, QString(300, u'a'));
    QCOMPARE(window.FMsg2, QString(300, u'b'));
}

void TestMainWindow::theDigitsAreDrawnBeforeTheTextsAreRead_data() {
    QTest::addColumn<QByteArray>("language"); // "language.ini" before the start; none when empty
    QTest::addColumn<QString>("title");       // the window's title from it
    QTest::addColumn<QString>("restart");     // the Restart item's caption from it
    QTest::newRow("first run") << QByteArray() << QStringLiteral("倒计时器")
                               << QStringLiteral("重新开始");
    QTest::newRow("own file") << QByteArray("[简体中文]\r\nMainFm.Caption = 'Mine'\r\n"
                                            "MainFm.N3.Caption = 'Again'\r\nMsg1 = 'Left: '\r\n")
                              << QStringLiteral("Mine") << QStringLiteral("Again");
}

// The first paint of the digits finds the language file not yet written (a first run) and none
// of its texts read: the window has its design title, there is no menu and no message. Right
// after that paint all are there.
void TestMainWindow::theDigitsAreDrawnBeforeTheTextsAreRead() {
    QFETCH(QByteArray, language);
    QFETCH(QString, title);
    QFETCH(QString, restart);
    QTemporaryDir folder;
    const QString languageFile = folder.filePath(QStringLiteral("language.ini"));
    if (!language.isEmpty())
        WriteFile(languageFile, language);
    TMainFm window(folder.path());
    struct AtFirstPaint : QObject {
        TMainFm *Window = nullptr;
        QString LanguageFile;
        int Paints = 0;
        bool FileThere = false, MenuThere = false;
        QString Title, Message;
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Paint && Paints++ == 0) {
                FileThere = QFileInfo::exists(LanguageFile);
                MenuThere = Window->PopupMenu1 != nullptr;
                Title = Window->windowTitle();
                Message = Window->FMsg1;
            }
            return false;
        }
    } seen;
    seen.Window = &window;
    seen.LanguageFile = languageFile;
    window.Label1->installEventFilter(&seen);
    QVERIFY(ShowUntilDrawn(window));
    QVERIFY(seen.Paints > 0);
    QCOMPARE(seen.FileThere, !language.isEmpty());
    QVERIFY(!seen.MenuThere);
    QCOMPARE(seen.Title, QStringLiteral("计时器"));
    QCOMPARE(seen.Message, QString());

    QCOMPARE(window.windowTitle(), title);
    QCOMPARE(window.N3->text(), restart);
    QVERIFY(!window.FMsg1.isEmpty());
    QCOMPARE(ReadFile(languageFile).isEmpty(), false);
    if (language.isEmpty())
        QCOMPARE(ReadFile(languageFile), ReadFile(EmbeddedLanguagePath()));
}

void TestMainWindow::aSaveBeforeTheFirstPaintKeepsEverything_data() {
    QTest::addColumn<SaveComes>("when");
    // Qt ends the program from inside when the display goes, even while the window is made.
    QTest::newRow("before the show sequence (a lost display)") << SaveComes::BeforeTheShow;
    QTest::newRow("a stop signal, the session's end") << SaveComes::AfterTheShow;
    QTest::newRow("a stop signal while the GUI thread is held") << SaveComes::FromAnotherThread;
}

// The program may be told to end before its window is first drawn: the save still removes first
// what a killed save left, keeps every setting loaded, writes what changed, and a first run still
// leaves its language file (except from another thread, which touches the settings only).
void TestMainWindow::aSaveBeforeTheFirstPaintKeepsEverything() {
    QFETCH(SaveComes, when);
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("config.ini"));
    WriteFile(config, "[Position]\r\nTop=50\r\nLeft=100\r\n[Time]\r\nSetTime=00:10:00\r\n"
                      "[Language]\r\nSelect=English\r\n");
    const QString stray = folder.filePath(QStringLiteral("config.ini.countdown-timer-aB3xY9.tmp"));
    WriteFile(stray, "[Position]\r\nTop=");
    TMainFm window(folder.path());
    if (when == SaveComes::AfterTheShow)
        window.show(); // its paint may come, but nothing after it has run yet
    QVERIFY(!window.PopupMenu1);
    QVERIFY(QFile::exists(stray)); // nothing needed it gone yet
    window.FBackColor = 0x123456;
    if (when == SaveComes::FromAnotherThread)
        std::thread([&window] { window.saveFromAnyThread(); }).join();
    else
        window.SaveConfig();
    QVERIFY(!QFile::exists(stray));
    const QByteArray saved = ReadFile(config);
    for (const char *line :
         {"Top=50\r\n", "Left=100\r\n", "SetTime=00:10:00\r\n", "Select=English\r\n"})
        QVERIFY2(saved.contains(line), saved.constData());
    const bool onTheGuiThread = when != SaveComes::FromAnotherThread;
    QCOMPARE(saved.contains("Color=1193046\r\n"), onTheGuiThread); // 0x123456
    QCOMPARE(ReadFile(folder.filePath(QStringLiteral("language.ini"))),
             onTheGuiThread ? ReadFile(EmbeddedLanguagePath()) : QByteArray());
}

// A menu asked for before the window has been drawn (the keyboard's menu key, as soon as the
// window could have it) opens with its captions, in the selected language.
void TestMainWindow::aMenuAskedForBeforeTheFirstPaintHasItsCaptions() {
    QTemporaryDir folder;
    WriteFile(folder.filePath(QStringLiteral("config.ini")), "[Language]\r\nSelect=English\r\n");
    TMainFm window(folder.path());
    QVERIFY(!window.PopupMenu1);
    QKeyEvent menuKey(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&window, &menuKey);
    QVERIFY(window.PopupMenu1);
    QCOMPARE(window.N3->text(), QStringLiteral("&Restart"));
    QCOMPARE(window.FMsg1, QStringLiteral("Time left: "));
    window.PopupMenu1->hide();
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"

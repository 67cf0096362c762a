// SPDX-License-Identifier: MIT
#include "app/BevelPanel.h"
#include "app/DigitsLabel.h"
#include "app/MainUt.h"
#include "app/QtColor.h"
#include "app/SecondTicker.h"
#include "app/TimeUpAlert.h"
#include "app/TrayIcon.h"
#include "dialogs/Charsets.h"
#include "dialogs/FontPicker.h"
#include "dialogs/OptionsUt.h"
#include "dialogs/SetTimeUt.h"
#include "dialogs/TimePicker.h"
#include "program/Program.h"
#include "values/KeepOnScreen.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <memory>

namespace {

// The program as the entry point runs it, with the profile files in a folder of its own. The
// main window has not been shown yet; a dialog is made when first asked for.
struct TestProgram {
    // Must stay the first member. Members are built in the order they are declared, and Wiring
    // takes this folder's path; they are destroyed in reverse, so the program is gone before the
    // folder and its files are removed.
    QTemporaryDir Folder;
    Program Wiring{Folder.path()};
    // Refers to an object owned by Wiring, so it stays valid just as long as this struct stays in
    // place. StartedProgram therefore hands the struct out behind a pointer.
    TMainFm &MainFm = Wiring.mainFm();

    TSetTimeFm &setTimeFm() { return Wiring.setTimeFm(); }
    TOptionsFm &optionsFm() { return Wiring.optionsFm(); }
    // Any name other than SetTimeFm gives the options dialog. The cast is needed because the two
    // branches of the conditional would otherwise be pointers to unrelated classes.
    QDialog *Dialog(const QString &name) {
        return name == QLatin1String("SetTimeFm") ? static_cast<QDialog *>(&setTimeFm())
                                                  : &optionsFm();
    }
    // Goes through the main window's menu handlers, not through show() on the dialog, so that the
    // steps taken on opening, such as loading the pickers, are tested too.
    void Open(const QString &name) {
        name == QLatin1String("SetTimeFm") ? MainFm.N1Click() : MainFm.Options1Click();
    }
    // Opens the dialog and gives `field` the keyboard; null when the dialog never became active.
    QDialog *OpenWithFocusOn(const QString &name, const QString &field) {
        // The window has to be active before the focus is set: until then
        // QApplication::focusWidget() does not return the field, and the tests send their keys
        // there. `field` must be the object name of a widget inside the dialog.
        Open(name);
        QDialog *window = Dialog(name);
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        window->findChild<QWidget *>(field)->setFocus();
        return window;
    }
};

// After the main window's show sequence: Chinese texts, counting from the start time 00:00:06.
std::unique_ptr<TestProgram> StartedProgram() {
    // On the heap because MainFm refers into the same object. The caller owns the program, and its
    // folder is deleted when the pointer goes out of scope.
    auto program = std::make_unique<TestProgram>();
    program->MainFm.show();
    return program;
}

// Calls the timer's handler directly, so a test moves on by whole seconds without waiting for
// them.
void Tick(TMainFm &window, int times = 1) {
    for (int i = 0; i < times; ++i)
        window.Timer1Timer();
}

// Return is sent to the dialog itself, where it presses the default button, BitBtn1. The time is
// set after opening, because opening may load the picker again from the start time.
void PickTimeAndConfirm(TestProgram &program, QTime time) {
    program.MainFm.N1Click();
    program.setTimeFm().DateTimePicker1->setTime(time);
    QTest::keyClick(&program.setTimeFm(), Qt::Key_Return);
}

// Reads the colour the label is really drawn with, which can differ from FDisplayFont.Color until
// a tick has passed it on.
QColor DigitsColor(const TMainFm &window) {
    return window.Label1->palette().color(QPalette::WindowText);
}

// Finds the button by object name at any depth, and gives null when there is none.
QPushButton *Button(QDialog *dialog, const char *name) {
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// The dialog's frame in the dialog's own coordinates.
QRect InDialog(const QWidget *control, const QWidget *dialog) {
    // mapTo adds up the offsets of the parents in between. geometry() is relative to the direct
    // parent, so it could not be compared between controls in different panels.
    return QRect(control->mapTo(dialog, QPoint(0, 0)), control->size());
}

} // namespace

// Tests of the two dialogs, the pickers they open and the placing of windows. A test that needs
// the program starts one of its own with an empty profile folder, so settings saved by one test do
// not reach the next. The default locale is the one thing set for them all, before the first test,
// so that texts do not depend on the machine.
class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    // A language of none of the sections, whatever the system's: the default texts.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void dialogsAreFixedAboveOthersAndNotModal_data();
    void dialogsAreFixedAboveOthersAndNotModal();
    void centredOnDropsHalvesAndNegatives_data();
    void centredOnDropsHalvesAndNegatives();
    void frameInsideKeepsTheWholeFrameOnTheScreen_data();
    void frameInsideKeepsTheWholeFrameOnTheScreen();
    void firstShowingIsCentredOnTheMainWindow_data();
    void firstShowingIsCentredOnTheMainWindow();
    void laterShowingsStayWhereTheyWere_data();
    void laterShowingsStayWhereTheyWere();
    void noCaptionIsClipped_data();
    void noCaptionIsClipped();
    void captionsFollowTheLanguageWhileHidden();

    void setTimeOpensOnTheStartTime();
    void setTimeOkCountsFromThePickedTime();
    void setTimeZeroTimesOutAtTheNextTickOnce();
    void setTimeCancelLeavesEverything_data();
    void setTimeCancelLeavesEverything();
    void setTimeReopensOnTheLastPickedTime();
    void aWholeTimeTypedOverTheSelectionSetsIt_data();
    void aWholeTimeTypedOverTheSelectionSetsIt();
    void setTimeOpensReadyToType_data();
    void setTimeOpensReadyToType();

    void tabRunsLeftToRightEndingCancelThenOk_data();
    void tabRunsLeftToRightEndingCancelThenOk();
    void enterIsOkAndEscapeIsCancelFromEachField_data();
    void enterIsOkAndEscapeIsCancelFromEachField();

    void optionsListsTheLanguageSections();
    void optionsOkTakesTheLanguageFromTheComboBox_data();
    void optionsOkTakesTheLanguageFromTheComboBox();
    void optionsShowLoadsThePickers();
    void picksActAtOnceAndCancelKeepsThem();
    void cancelledPicksChangeNothing();
    void optionsOkLaysOutThePicks();
    void confirmedDialogsSaveAtOnce();

    void fontPickerGivesBackWhatItWasGiven();
    void fontPickerTakesTheControls();
};

void TestDialogs::dialogsAreFixedAboveOthersAndNotModal_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("set time") << QStringLiteral("SetTimeFm");
    QTest::newRow("options") << QStringLiteral("OptionsFm");
}

void TestDialogs::dialogsAreFixedAboveOthersAndNotModal() {
    QFETCH(QString, name);
    const auto program = StartedProgram();
    // May create the dialog, before it is opened. The same object is shown again by later
    // openings, so the pointer stays good through the whole test.
    QDialog *dialog = program->Dialog(name);
    program->Open(name);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->windowType(), Qt::Dialog);
    QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(dialog->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
    // Equal minimum and maximum sizes are what stops the user from resizing the dialog; the window
    // flag above just asks the platform for a matching frame.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(dialog->font(), program->MainFm.font());
    const QWidget *panel = dialog->findChild<QWidget *>(QStringLiteral("Panel1"));
    // The panel has to cover the dialog from corner to corner, so its position in the dialog is 0,
    // 0 and its size is the dialog's.
    QCOMPARE(panel->geometry(), QRect(QPoint(0, 0), dialog->size()));
    QVERIFY(Button(dialog, "BitBtn1")->isDefault());
    QVERIFY(!Button(dialog, "BitBtn1")->icon().isNull());
    QVERIFY(!Button(dialog, "BitBtn2")->icon().isNull());

    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    // Opened a second time to check the other way out, closing the window through its frame. Both
    // ways must leave the dialog hidden but still usable.
    program->Open(name);
    dialog->close();
    QVERIFY(!dialog->isVisible());
}

void TestDialogs::centredOnDropsHalvesAndNegatives_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QPoint>("expected");
    // (401 - 200) / 2 = 100.5 becomes 100, added to 100 gives 200. Down the screen, (301 - 100) /
    // 2 = 100.5 also becomes 100, and 50 + 100 = 150.
    QTest::newRow("smaller") << QRect(100, 50, 401, 301) << QSize(200, 100) << QPoint(200, 150);
    // The dialog is larger than the window. (100 - 301) / 2 = -100.5 is cut towards zero to -100,
    // so x is 500 - 100 = 400; rounding down would give 399. In the same way y is 300 - 40 = 260.
    QTest::newRow("odd negative half") << QRect(500, 300, 100, 40) << QSize(301, 121) << QPoint(400, 260);
    // Centring gives -75 and -40, and both are raised to 0.
    QTest::newRow("left of the screen") << QRect(0, 0, 150, 40) << QSize(300, 120) << QPoint(0, 0);
    // clang-format on
}

void TestDialogs::centredOnDropsHalvesAndNegatives() {
    QFETCH(QRect, main);
    QFETCH(QSize, dialog);
    QFETCH(QPoint, expected);
    QCOMPARE(CentredOn(main, dialog), expected);
}

void TestDialogs::frameInsideKeepsTheWholeFrameOnTheScreen_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("expected");
    // On a 1280 x 1024 screen with a 30 px panel at its top.
    QTest::newRow("inside stays") << QRect(100, 100, 300, 200) << QPoint(100, 100);
    QTest::newRow("title bar above the top") << QRect(100, 6, 300, 200) << QPoint(100, 30);
    // The right edge of the screen is 1280 and the frame is 300 wide, so x can be at most 980.
    QTest::newRow("past the right edge") << QRect(1100, 500, 300, 200) << QPoint(980, 500);
    // The panel takes from the top, not from the bottom: the lower edge is 30 + 994 = 1024, and
    // 1024 - 200 = 824.
    QTest::newRow("past the bottom") << QRect(0, 900, 300, 200) << QPoint(0, 824);
    QTest::newRow("left of the screen") << QRect(-20, 500, 300, 200) << QPoint(0, 500);
    // The frame fits neither way. Holding its right and bottom edges inside would push the title
    // bar off the screen, so the left and top edges win.
    QTest::newRow("too large: its top left stays") << QRect(-5, 500, 1400, 1100) << QPoint(0, 30);
}

void TestDialogs::frameInsideKeepsTheWholeFrameOnTheScreen() {
    QFETCH(QRect, frame);
    QFETCH(QPoint, expected);
    QCOMPARE(KeepInside(frame, QRect(0, 30, 1280, 994), Oversize::LeftAndTopInside), expected);
}

void TestDialogs::firstShowingIsCentredOnTheMainWindow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("mainAt");
    for (const QString &name : {QStringLiteral("SetTimeFm"), QStringLiteral("OptionsFm")}) {
        QTest::addRow("%s inside", qPrintable(name)) << name << QPoint(300, 250);
        QTest::addRow("%s near the far corner", qPrintable(name)) << name << QPoint(600, 400);
        // Here the centred position would be negative, because the dialog is wider than the main
        // window.
        QTest::addRow("%s at the corner", qPrintable(name)) << name << QPoint(0, 0);
    }
}

void TestDialogs::firstShowingIsCentredOnTheMainWindow() {
    QFETCH(QString, name);
    QFETCH(QPoint, mainAt);
    const auto program = StartedProgram();
    program->MainFm.move(mainAt);
    QDialog *dialog = program->Dialog(name);
    program->Open(name);
    // Measured with the window frame, as is the dialog below; client sizes would put the result
    // off by the borders and the title bar.
    const QRect main = program->MainFm.frameGeometry();
    QVERIFY(dialog->width() > main.width()); // so the corner case has a negative left
    // The frame is centred, then kept whole on the screen.
    const QSize frame = dialog->frameGeometry().size();
    // The centring is written out here and does not call CentredOn, so an error in that function
    // cannot hide itself. Integer division cuts towards zero, as in the rows for CentredOn.
    const QPoint centred(std::max(0, main.x() + (main.width() - frame.width()) / 2),
                         std::max(0, main.y() + (main.height() - frame.height()) / 2));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is the last pixel inside, one less than left plus width, hence the + 1. On a
    // screen from 0 to 1279 a frame 300 wide may start at 980 at the latest.
    const QPoint expected(std::clamp(centred.x(), 0, screen.right() + 1 - frame.width()),
                          std::clamp(centred.y(), 0, screen.bottom() + 1 - frame.height()));
    QCOMPARE(dialog->pos(), expected);
    QVERIFY(screen.contains(dialog->frameGeometry()));
}

void TestDialogs::laterShowingsStayWhereTheyWere_data() {
    // Called as a plain function, it adds its column and rows to the table of the test being
    // prepared, so both tests run over the same two dialogs.
    dialogsAreFixedAboveOthersAndNotModal_data();
}

void TestDialogs::laterShowingsStayWhereTheyWere() {
    QFETCH(QString, name);
    const auto program = StartedProgram();
    QDialog *dialog = program->Dialog(name);
    program->Open(name);
    // A spot that centring would not give, standing for a user who dragged the dialog away.
    dialog->move(30, 40);
    Button(dialog, "BitBtn2")->click();
    // With the main window moved as well, a dialog that centred itself again would follow it and
    // miss 30, 40.
    program->MainFm.move(700, 500);
    program->Open(name);
    QCOMPARE(dialog->pos(), QPoint(30, 40));
}

void TestDialogs::noCaptionIsClipped_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("Chinese") << QStringLiteral("简体中文");
    QTest::newRow("English") << QStringLiteral("English");
}

// Text widths differ between the languages, so a size that suits one can cut off the other. Each
// label and button is compared with the size its current text needs.
void TestDialogs::noCaptionIsClipped() {
    QFETCH(QString, language);
    const auto program = StartedProgram();
    program->MainFm.ApplyLanguage(language);
    for (QDialog *dialog : {program->Dialog("SetTimeFm"), program->Dialog("OptionsFm")}) {
        // Shown first, because layouts settle the final sizes of the controls when a window is
        // shown.
        dialog->show();
        for (const QLabel *label : dialog->findChildren<QLabel *>()) {
            // findChildren also goes down into windows that have this dialog as their parent.
            // window() gives the top-level window a label belongs to, so labels of such windows
            // are passed over.
            if (label->window() != dialog)
                continue; // the pickers' own
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
            QVERIFY2(label->height() >= label->sizeHint().height(), qPrintable(label->text()));
        }
        for (const QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->window() != dialog)
                continue;
            QVERIFY2(button->width() >= ButtonNeeds(*button).width(), qPrintable(button->text()));
            QVERIFY2(button->height() >= ButtonNeeds(*button).height(), qPrintable(button->text()));
            // A button may be large enough for its text and still stick out past the edge, so its
            // place is checked too.
            QVERIFY(dialog->rect().contains(InDialog(button, dialog)));
        }
    }
    const TOptionsFm &options = program->optionsFm();
    // The colour button ends at the same right edge as the font button and the language box, sits
    // at the height of its label, and starts to the right of that label without covering it.
    const QRect colorButton = InDialog(options.BitBtn4, &options);
    QCOMPARE(colorButton.right(), InDialog(options.BitBtn3, &options).right());
    QCOMPARE(colorButton.right(), InDialog(options.ComboBox1, &options).right());
    QCOMPARE(colorButton.center().y(), InDialog(options.Label3, &options).center().y());
    QVERIFY(colorButton.left() > InDialog(options.Label3, &options).right());
    const TSetTimeFm &setTime = program->setTimeFm();
    QVERIFY(setTime.DateTimePicker1->width() >= setTime.DateTimePicker1->sizeHint().width());
    QCOMPARE(setTime.Label1->geometry().center().y(),
             setTime.DateTimePicker1->geometry().center().y());
}

// Asking for the dialogs before the switch matters: they then exist with Chinese captions, and the
// new language has to reach them while they are hidden. The trailing blanks belong to the texts.
void TestDialogs::captionsFollowTheLanguageWhileHidden() {
    const auto program = StartedProgram();
    QCOMPARE(program->setTimeFm().windowTitle(), QStringLiteral("设定时间"));
    QCOMPARE(program->optionsFm().Label3->text(), QStringLiteral("背景颜色 "));
    program->MainFm.ApplyLanguage(QStringLiteral("English"));
    QVERIFY(!program->setTimeFm().isVisible());
    QCOMPARE(program->setTimeFm().windowTitle(), QStringLiteral("Set time"));
    QCOMPARE(program->setTimeFm().BitBtn2->text(), QStringLiteral("&Cancel "));
    QCOMPARE(program->optionsFm().windowTitle(), QStringLiteral("Options"));
    QCOMPARE(program->optionsFm().Label3->text(), QStringLiteral("Background color "));
}

void TestDialogs::setTimeOpensOnTheStartTime() {
    const auto program = StartedProgram();
    // The dialog has been created but not opened, so the picker must have its time from the start
    // and not from the first showing.
    QCOMPARE(program->setTimeFm().DateTimePicker1->time(), QTime(0, 0, 6));
    QCOMPARE(program->setTimeFm().DateTimePicker1->displayFormat(), QStringLiteral("HH:mm:ss"));
    QVERIFY(!program->setTimeFm().DateTimePicker1->calendarPopup());
}

void TestDialogs::setTimeOkCountsFromThePickedTime() {
    const auto program = StartedProgram();
    // Moves the count on from 00:00:06, so that the next digits show a restart and not the old
    // count.
    Tick(program->MainFm, 2);
    PickTimeAndConfirm(*program, QTime(0, 1, 30));
    QVERIFY(!program->setTimeFm().isVisible());
    QCOMPARE(program->MainFm.FCountdown.FSetTime, OnAnchorDay(90));
    QVERIFY(program->MainFm.Timer1->isActive());
    // The first tick after OK shows the full picked time; the second one is a second less. Showing
    // 00:01:29 here would lose a second.
    Tick(program->MainFm);
    QCOMPARE(program->MainFm.Label1->text(), QStringLiteral(" 00:01:30 "));
    Tick(program->MainFm);
    QCOMPARE(program->MainFm.Label1->text(), QStringLiteral(" 00:01:29 "));
}

void TestDialogs::setTimeZeroTimesOutAtTheNextTickOnce() {
    const auto program = StartedProgram();
    // Counts the signal that raises the balloon, so the test does not depend on the desktop
    // showing one.
    QSignalSpy balloons(&program->MainFm.alert(), &TimeUpAlert::alertRaised);
    Tick(program->MainFm, 2);
    // A start time of zero leaves no counting tick: the very next tick is time-up and alerts.
    PickTimeAndConfirm(*program, QTime(0, 0, 0));
    Tick(program->MainFm);
    QCOMPARE(balloons.count(), 1);
    QCOMPARE(program->MainFm.Label1->text(), QStringLiteral(" 00:00:00 "));

    // Restart keeps the time-up state: the digits go on blinking, no new balloon comes.
    Tick(program->MainFm, 2);
    PickTimeAndConfirm(*program, QTime(0, 0, 0));
    Tick(program->MainFm, 3);
    QCOMPARE(balloons.count(), 1);
}

void TestDialogs::setTimeCancelLeavesEverything_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("frame's close button") << 2;
}

void TestDialogs::setTimeCancelLeavesEverything() {
    // The number picks the way out: 0 clicks Cancel, 1 presses Escape, and 2 closes the window as
    // its frame button does.
    QFETCH(int, how);
    const auto program = StartedProgram();
    TMainFm &main = program->MainFm;
    Tick(main, 2);
    // A copy taken before the dialog opens. No tick is sent while it is open, so any difference at
    // the end would come from cancelling.
    const TDateTime remaining = main.FCountdown.FRemaining;
    main.N1Click();
    program->setTimeFm().DateTimePicker1->setTime(QTime(0, 5, 0));
    if (how == 0)
        program->setTimeFm().BitBtn2->click();
    else if (how == 1)
        QTest::keyClick(&program->setTimeFm(), Qt::Key_Escape);
    else
        program->setTimeFm().close();
    QVERIFY(!program->setTimeFm().isVisible());
    QCOMPARE(main.FCountdown.FSetTime, OnAnchorDay(6));
    QCOMPARE(main.FCountdown.FRemaining, remaining);
    QVERIFY(main.Timer1->isActive());
    main.N1Click();
    // Cancelling leaves the start time at six seconds, but the picker keeps what was last set in
    // it. The next opening therefore offers 00:05:00 and not 00:00:06.
    QCOMPARE(program->setTimeFm().DateTimePicker1->time(), QTime(0, 5, 0));
}

void TestDialogs::setTimeReopensOnTheLastPickedTime() {
    const auto program = StartedProgram();
    PickTimeAndConfirm(*program, QTime(0, 2, 0));
    // Three ticks lower the time left but not the start time. The dialog offers the start time
    // again, so it must show 00:02:00 and no smaller value.
    Tick(program->MainFm, 3);
    program->MainFm.N1Click();
    QCOMPARE(program->setTimeFm().DateTimePicker1->time(), QTime(0, 2, 0));
}

void TestDialogs::optionsListsTheLanguageSections() {
    const auto program = StartedProgram();
    TOptionsFm &options = program->optionsFm();
    program->MainFm.Options1Click();
    QStringList listed;
    for (int i = 0; i < options.ComboBox1->count(); ++i)
        listed << options.ComboBox1->itemText(i);
    QCOMPARE(listed, (QStringList{"简体中文", "English"}));
    QCOMPARE(options.ComboBox1->currentText(), QStringLiteral("简体中文"));
    QVERIFY(options.ComboBox1->isEditable());

    // Adds a section to the language file while the program runs. The list is filled again when
    // the dialog opens, so it appears at the next opening without a new start.
    QFile file(program->MainFm.FLanguagePath);
    QVERIFY(file.open(QIODevice::Append));
    file.write("[Deutsch]\r\nTitle = 'Countdown'\r\n");
    file.close();
    // Closed first, so that the next call is a new opening and not a click on a dialog that is
    // still visible.
    options.BitBtn2->click();
    program->MainFm.Options1Click();
    QCOMPARE(options.ComboBox1->count(), 3);
    QCOMPARE(options.ComboBox1->itemText(2), QStringLiteral("Deutsch"));
}

void TestDialogs::optionsOkTakesTheLanguageFromTheComboBox_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("restart");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("msg1");
    QTest::newRow("a section") << QStringLiteral("English") << QStringLiteral("&Restart") << QStringLiteral("Background color ") << QStringLiteral("Time left: ");
    // No section has this name, so the texts are the defaults. They are mixed: the message is
    // Chinese and the captions are English. The background caption has no trailing blank, which
    // tells it from the one in the English section.
    QTest::newRow("no such section") << QStringLiteral("Klingon") << QStringLiteral("&Restart") << QStringLiteral("Background color") << QStringLiteral("倒计时还剩：");
    // clang-format on
}

void TestDialogs::optionsOkTakesTheLanguageFromTheComboBox() {
    QFETCH(QString, typed);
    QFETCH(QString, restart);
    QFETCH(QString, background);
    QFETCH(QString, msg1);
    const auto program = StartedProgram();
    TOptionsFm &options = program->optionsFm();
    program->MainFm.Options1Click();
    // The box is editable, so the name is typed over the current one as a user would do it, and
    // the Return that follows confirms the whole dialog.
    options.ComboBox1->lineEdit()->clear();
    QTest::keyClicks(options.ComboBox1->lineEdit(), typed);
    QTest::keyClick(&options, Qt::Key_Return);
    QVERIFY(!options.isVisible());
    // The name is kept as typed even when no section matches it.
    QCOMPARE(program->MainFm.FLanguage, typed);
    QCOMPARE(program->MainFm.N3->text(), restart);
    QCOMPARE(program->MainFm.FMsg1, msg1);
    QCOMPARE(options.Label3->text(), background);
    QCOMPARE(options.windowTitle(), QStringLiteral("Options"));
    QCOMPARE(program->setTimeFm().windowTitle(), QStringLiteral("Set time"));
    QCOMPARE(options.ComboBox1->count(), 2); // a typed name is not added to the list
}

void TestDialogs::optionsShowLoadsThePickers() {
    const auto program = StartedProgram();
    TMainFm &main = program->MainFm;
    // Values unlike the defaults, written straight into the main window. If opening the dialog did
    // not copy them, the pickers would still hold the old ones.
    main.FDisplayFont.Color = 0x123456;
    main.FDisplayFont.Italic = true;
    main.FBackColor = 0x00AA00;
    std::optional<TFont> fontOffered;
    std::optional<TColor> colorOffered;
    // Takes the place of the font picker window, which would wait for a user. It notes what it was
    // offered, and the empty result means the user cancelled.
    program->optionsFm().pickFont = [&](const TFont &current) {
        fontOffered = current;
        return std::nullopt;
    };
    program->optionsFm().pickColor = [&](TColor current) {
        colorOffered = current;
        return std::nullopt;
    };
    main.Options1Click();
    program->optionsFm().BitBtn3Click();
    program->optionsFm().BitBtn4Click();
    // An empty optional is unequal to every value, so this fails as well when the picker was never
    // called.
    QVERIFY(fontOffered == main.FDisplayFont);
    QVERIFY(colorOffered == main.FBackColor);
    QCOMPARE(program->optionsFm().m_pickerFont, main.FDisplayFont);
    QCOMPARE(program->optionsFm().m_pickerColor, main.FBackColor);
}

void TestDialogs::picksActAtOnceAndCancelKeepsThem() {
    const auto program = StartedProgram();
    TMainFm &main = program->MainFm;
    TOptionsFm &options = program->optionsFm();
    TFont red = main.FDisplayFont;
    red.Color = clRed;
    options.pickFont = [&](const TFont &) { return red; };
    options.pickColor = [](TColor) { return TColor(0x00C000); };
    main.Options1Click();
    options.BitBtn3Click();
    // The pick reaches the main window as soon as the picker returns, before OK or Cancel. That is
    // why Cancel has nothing to take back.
    QCOMPARE(main.FDisplayFont, red);
    options.BitBtn4Click();
    QCOMPARE(main.FBackColor, TColor(0x00C000));
    options.BitBtn2->click();
    QVERIFY(!options.isVisible());
    // The first tick of a count, so the digits are drawn in the font's own colour and not
    // inverted. The colour is read from the label after it.
    Tick(main);
    QCOMPARE(DigitsColor(main), ToQColor(clRed));
    QCOMPARE(main.FBackColor, TColor(0x00C000));

    // The next opening starts from the picks.
    main.Options1Click();
    QCOMPARE(options.m_pickerFont, red);
    QCOMPARE(options.m_pickerColor, 0x00C000);
}

void TestDialogs::cancelledPicksChangeNothing() {
    const auto program = StartedProgram();
    TMainFm &main = program->MainFm;
    // Copies, not references, so the checks compare with the values from before the pickers ran.
    const TFont font = main.FDisplayFont;
    const TColor color = main.FBackColor;
    program->optionsFm().pickFont = [](const TFont &) { return std::nullopt; };
    program->optionsFm().pickColor = [](TColor) { return std::nullopt; };
    main.Options1Click();
    program->optionsFm().BitBtn3Click();
    program->optionsFm().BitBtn4Click();
    QCOMPARE(main.FDisplayFont, font);
    QCOMPARE(main.FBackColor, color);
    QCOMPARE(program->optionsFm().m_pickerFont, font);
}

void TestDialogs::optionsOkLaysOutThePicks() {
    const auto program = StartedProgram();
    TMainFm &main = program->MainFm;
    TOptionsFm &options = program->optionsFm();
    TFont large = main.FDisplayFont;
    // A negative height means the height of the characters in pixels, as in Windows fonts, so the
    // label must end up with a pixel size of 40.
    large.SetHeight(-40);
    options.pickFont = [&](const TFont &) { return large; };
    options.pickColor = [](TColor) { return TColor(0x804000); };
    main.Options1Click();
    options.BitBtn3Click();
    options.BitBtn4Click();
    // Leaves the label on 00:00:05. After OK it must show the whole start time again with no
    // further tick, which the check for 00:00:06 relies on.
    Tick(main, 2);
    options.BitBtn1->click();
    QVERIFY(!options.isVisible());
    QCOMPARE(main.Panel1->color(), TColor(0x804000));
    QCOMPARE(main.Label1->font().pixelSize(), 40);
    QCOMPARE(main.Label1->text(), QStringLiteral(" 00:00:06 "));
    // The language box was not touched, so OK has to write back the same language and leave the
    // menu texts in Chinese.
    QCOMPARE(main.FLanguage, QStringLiteral("简体中文"));
    QCOMPARE(main.N3->text(), QStringLiteral("重新开始"));
}

// What the user chose reaches config.ini when a dialog is confirmed, not only at the end.
void TestDialogs::confirmedDialogsSaveAtOnce() {
    const auto program = StartedProgram();
    const QString config = program->Folder.filePath(QStringLiteral("config.ini"));
    // Reads the file anew on each call. A file that is missing or cannot be opened gives an empty
    // array, so the search for a text in it fails.
    const auto saved = [&config] {
        QFile file(config);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Starting the program must not write the file. Otherwise finding it later would not prove
    // that confirming a dialog saved it.
    QVERIFY(!QFile::exists(config));
    PickTimeAndConfirm(*program, QTime(0, 1, 30));
    QVERIFY(saved().contains("SetTime=00:01:30"));

    TOptionsFm &options = program->optionsFm();
    options.pickColor = [](TColor) { return TColor(0x804000); };
    program->MainFm.Options1Click();
    options.BitBtn4Click();
    options.BitBtn1->click();
    // The colour is stored as a decimal number: 0x804000 is 8404992. The text spans the line end,
    // so Color has to be the first key of its section, and the section name has to match letter
    // for letter.
    QVERIFY(saved().contains("[Backgound]\r\nColor=" + QByteArray::number(0x804000)));
}

void TestDialogs::fontPickerGivesBackWhatItWasGiven() {
    FontPicker picker;
    TFont font(96);
    // A face that is not installed must come back by name, not replaced by the one the system
    // would draw instead.
    font.Name = QStringLiteral("No Such Face Here");
    font.SetHeight(-21);
    font.Bold = true;
    font.Underline = true;
    font.Color = 0x123456;
    // One picker is used for all three, so a number left over from the round before would show up
    // as a difference.
    for (const int charset : {134, 0, 57}) {
        font.Charset = charset;
        picker.setCurrentFont(font);
        QCOMPARE(picker.pickedFont(), font);
        QCOMPARE(picker.CharsetBox->currentText(), CharsetName(charset));
    }
}

void TestDialogs::fontPickerTakesTheControls() {
    FontPicker picker;
    TFont font(96);
    font.Charset = 134;
    picker.setCurrentFont(font);
    // Index 3 stands for bold and italic together, which the check on the picked font confirms.
    picker.StyleBox->setCurrentIndex(3);
    picker.SizeBox->setEditText(QStringLiteral("20"));
    picker.StrikeOutBox->setChecked(true);
    // The number goes in as the item's data next to its name, and the picked charset comes from
    // there. The item is added at the end, so the last index selects it.
    picker.CharsetBox->addItem(CharsetName(136), 136);
    picker.CharsetBox->setCurrentIndex(picker.CharsetBox->count() - 1);
    // pickedFont builds a font from the controls as they stand now, while currentFont still
    // returns the one that was set.
    const TFont picked = picker.pickedFont();
    QVERIFY(picked.Bold && picked.Italic && picked.StrikeOut && !picked.Underline);
    QCOMPARE(picked.Size(), 20);
    QCOMPARE(picked.Charset, 136);
    QCOMPARE(picker.currentFont(), font); // nothing is taken before the user accepts
    QCOMPARE(picker.Sample->text(),
             QFontDatabase::writingSystemSample(QFontDatabase::TraditionalChinese));
}

void TestDialogs::aWholeTimeTypedOverTheSelectionSetsIt_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("refused"); // keystrokes refused with a beep and a flash
    QTest::newRow("minutes") << "25" << QTime(0, 25, 0) << 0;
    QTest::newRow("ninety minutes") << "90" << QTime(1, 30, 0) << 0;
    QTest::newRow("minutes and seconds") << "25:00" << QTime(0, 25, 0) << 0;
    QTest::newRow("with colons") << "01:30:00" << QTime(1, 30, 0) << 0;
    QTest::newRow("digits") << "013000" << QTime(1, 30, 0) << 0;
    QTest::newRow("short") << "2:5" << QTime(0, 2, 5) << 0;
    // The two characters \b in a row are a mark for the Backspace key. Here 019 loses its 9 and
    // 3000 follows, which makes 013000.
    QTest::newRow("corrected with Backspace") << "019\\b3000" << QTime(1, 30, 0) << 0;
    QTest::newRow("a wrong key is refused") << "01x3000" << QTime(1, 30, 0) << 1;
    // Six digits are a full time, so the seventh is refused and the first six stay.
    QTest::newRow("more digits than a time has") << "0130009" << QTime(1, 30, 0) << 1;
    // "99:9" is accepted as 99 minutes and 9 seconds, which is 01:39:09. The last 9 would make 99
    // seconds and is refused, so the time stays there.
    QTest::newRow("seconds past 59") << "99:99" << QTime(1, 39, 9) << 1;
}

// Ctrl+A, then a whole time typed, then Enter: the countdown starts from that time.
void TestDialogs::aWholeTimeTypedOverTheSelectionSetsIt() {
    QFETCH(QString, typed);
    QFETCH(QTime, time);
    QFETCH(int, refused);
    const auto program = StartedProgram();
    program->MainFm.N1Click();
    TimePicker *picker = program->setTimeFm().DateTimePicker1;
    QSignalSpy refusals(picker, &TimePicker::typingRefused);
    QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
    for (const QString &piece : typed.split(QStringLiteral("\\b"))) {
        // Presses Backspace before a piece that follows a mark; the first piece is known by being
        // the start of the row's text. A later piece must therefore not repeat that start, or its
        // Backspace would be left out.
        if (piece.data() != typed.data() && !typed.startsWith(piece))
            QTest::keyClick(picker, Qt::Key_Backspace);
        QTest::keyClicks(picker, piece);
    }
    // Checked before Enter, so the field has to follow the typing key by key and not just when the
    // dialog is confirmed.
    QCOMPARE(picker->time(), time);
    QCOMPARE(refusals.size(), refused);
    QTest::keyClick(picker, Qt::Key_Return);
    QVERIFY(!program->setTimeFm().isVisible());
    // The picker's time is milliseconds since midnight; divided by 1000 it gives the seconds of
    // the start time.
    QCOMPARE(program->MainFm.FCountdown.FSetTime, OnAnchorDay(time.msecsSinceStartOfDay() / 1000));
}

void TestDialogs::setTimeOpensReadyToType_data() {
    QTest::addColumn<QString>("closedBy"); // how the opening before ended; empty: none before
    QTest::newRow("first opening") << "";
    QTest::newRow("after a click on OK") << "BitBtn1";
    QTest::newRow("after a click on Cancel") << "BitBtn2";
    QTest::newRow("after Escape") << "Escape";
}

// Whatever ended the opening before, the keyboard is in the time field with the whole time
// selected: typing replaces it and Enter is OK.
void TestDialogs::setTimeOpensReadyToType() {
    QFETCH(QString, closedBy);
    const auto program = StartedProgram();
    TSetTimeFm &dialog = program->setTimeFm();
    if (!closedBy.isEmpty()) {
        program->MainFm.N1Click();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        if (closedBy == QLatin1String("Escape")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            QPushButton *button = Button(&dialog, qPrintable(closedBy));
            // A real mouse click can move the keyboard focus to the button, which click() would
            // not do. The next opening has to bring it back to the time field.
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QVERIFY(!dialog.isVisible());
    }
    program->MainFm.N1Click();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Retries for a while, because the focus may arrive a little after the window becomes active.
    QTRY_VERIFY(dialog.DateTimePicker1->hasFocus());
    const auto *edit = dialog.DateTimePicker1->findChild<QLineEdit *>();
    QCOMPARE(edit->selectedText(), edit->text());
    QVERIFY(dialog.DateTimePicker1->toolTip().contains(QLatin1String("25")));
    // Sent to whichever widget has the focus. It has to replace the selected text: a lone 5 is
    // five minutes, so the start time becomes 300 seconds.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(program->MainFm.FCountdown.FSetTime, OnAnchorDay(5 * 60));
}

void TestDialogs::tabRunsLeftToRightEndingCancelThenOk_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("order"); // from the first field round to it again
    // The first name is repeated at the end, so a row also proves that Tab wraps round and stops
    // nowhere else on the way.
    QTest::newRow("Set time") << "SetTimeFm" << QStringList{"DateTimePicker1", "BitBtn2", "BitBtn1",
                                             "DateTimePicker1"};
    QTest::newRow("Options") << "OptionsFm" << QStringList{"BitBtn3", "ComboBox1", "BitBtn4",
                                                           "BitBtn2", "BitBtn1",   "BitBtn3"};
    // clang-format on
}

void TestDialogs::tabRunsLeftToRightEndingCancelThenOk() {
    QFETCH(QString, dialog);
    QFETCH(QStringList, order);
    const auto program = StartedProgram();
    QVERIFY(program->OpenWithFocusOn(dialog, order.first()));
    // Tab steps through the picker's hours, minutes and seconds before it leaves the picker.
    QStringList visited;
    // The limit on key presses, 16 for Set time, ends the loop when the focus is stuck; the list
    // is then too short and the comparison fails.
    for (int presses = 0; visited.size() < order.size() && presses < 4 * order.size(); ++presses) {
        QWidget *focus = QApplication::focusWidget();
        // A combo box's or a picker's own line edit stands for it.
        while (focus && focus->objectName().isEmpty())
            focus = focus->parentWidget();
        const QString name = focus ? focus->objectName() : QString();
        // A name is noted when it differs from the one before, so the steps through hours, minutes
        // and seconds count as one stop at the picker.
        if (visited.isEmpty() || visited.last() != name)
            visited << name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, order);
}

void TestDialogs::enterIsOkAndEscapeIsCancelFromEachField_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    // Return is the main key and Enter the one on the number pad. Qt gives them different codes,
    // so both are tried.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Escape)}) {
        const char *keyName = key == Qt::Key_Escape  ? "Escape"
                              : key == Qt::Key_Enter ? "Enter"
                                                     : "Return";
        QTest::addRow("Set time, picker, %s", keyName) << "SetTimeFm" << "DateTimePicker1" << key;
        QTest::addRow("Options, language, %s", keyName) << "OptionsFm" << "ComboBox1" << key;
    }
    // On buttons just Escape is tried: in a QDialog, Return on a focused button normally presses
    // that button and not OK.
    QTest::addRow("Options, font button, Escape") << "OptionsFm" << "BitBtn3" << int(Qt::Key_Escape);
    QTest::addRow("Set time, Cancel, Escape") << "SetTimeFm" << "BitBtn2" << int(Qt::Key_Escape);
    // clang-format on
}

void TestDialogs::enterIsOkAndEscapeIsCancelFromEachField() {
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(int, key);
    const auto program = StartedProgram();
    QDialog *window = program->OpenWithFocusOn(dialog, field);
    // Null when the window never became active; the test has to stop here, before the pointer is
    // used.
    QVERIFY(window);
    // The key goes to the field, not to the dialog, so a field that kept Return or Escape for
    // itself would leave the window open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(!window->isVisible());
    // Being hidden does not tell OK from Cancel, as both close the window; the result code does.
    QCOMPARE(window->result(), key == Qt::Key_Escape ? QDialog::Rejected : QDialog::Accepted);
}

// Makes a QApplication before the tests run, which widgets, focus and fonts need.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"

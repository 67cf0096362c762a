// SPDX-License-Identifier: MIT
// What a screen reader finds in each window: every control a user can act on has a name, each
// window says what kind of window it is, and the time picker tells its time.
#include "app/MainUt.h"
#include "app/TrayBalloon.h"
#include "dialogs/OptionsUt.h"
#include "dialogs/SetTimeUt.h"
#include "dialogs/TimePicker.h"
#include "program/Program.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

bool Actionable(const QAccessibleInterface *item) {
    switch (item->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::MenuItem:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// A name a screen reader can say: "..." says nothing.
bool Sayable(const QString &name) {
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Each actionable item under `item` without a sayable name, as "path (role)".
void CollectUnnamed(QAccessibleInterface *item, const QString &path, QStringList &unnamed) {
    for (int i = 0; i < item->childCount(); ++i) {
        QAccessibleInterface *child = item->child(i);
        if (!child || child->state().invisible)
            continue;
        const QString place = path + QLatin1Char('/') +
                              (child->object() ? child->object()->objectName() : QString()) +
                              QLatin1Char('#') + QString::number(i);
        if (Actionable(child) && !Sayable(child->text(QAccessible::Name)))
            unnamed << QStringLiteral("%1 (role %2)").arg(place).arg(int(child->role()));
        CollectUnnamed(child, place, unnamed);
    }
}

QAccessible::Role ExpectedRole(const QWidget *window) {
    if (qobject_cast<const TMainFm *>(window))
        return QAccessible::Window;
    if (qobject_cast<const QDialog *>(window))
        return QAccessible::Dialog;
    if (qobject_cast<const TrayBalloon *>(window))
        return QAccessible::Notification;
    if (qobject_cast<const QMenu *>(window))
        return QAccessible::PopupMenu;
    return QAccessible::NoRole;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    // A language of none of the sections, whatever the system's: the default texts.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void everyWindowSaysWhatItIsAndNamesEveryControl_data();
    void everyWindowSaysWhatItIsAndNamesEveryControl();
    void theTimePickerTellsAndTakesItsTime();
};

void TestAccessibility::everyWindowSaysWhatItIsAndNamesEveryControl_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("Chinese") << QString::fromUtf8("简体中文");
    QTest::newRow("English") << "English";
}

void TestAccessibility::everyWindowSaysWhatItIsAndNamesEveryControl() {
    QFETCH(QString, language);
    QTemporaryDir folder;
    Program program(folder.path());
    program.mainFm().FLanguage = language;
    program.mainFm().show();
    program.mainFm().N1Click();
    program.mainFm().Options1Click();
    TrayBalloon balloon; // the tray has it made only on a desktop with no notification service
    balloon.prepare(QStringLiteral("Countdown"), QStringLiteral("Time is up!"));

    QStringList unnamed;
    QStringList wrongRoles;
    int windows = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const QAccessible::Role expected = ExpectedRole(window);
        if (expected == QAccessible::NoRole)
            continue;
        ++windows;
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(window);
        QVERIFY(item);
        if (item->role() != expected)
            wrongRoles << QStringLiteral("%1: %2").arg(window->objectName()).arg(int(item->role()));
        if (!Sayable(item->text(QAccessible::Name)) && expected != QAccessible::PopupMenu)
            unnamed << window->metaObject()->className();
        CollectUnnamed(item, QLatin1String(window->metaObject()->className()), unnamed);
    }
    QCOMPARE(windows, 5); // the timer, its menu, both dialogs, the balloon
    QCOMPARE(wrongRoles, QStringList());
    QCOMPARE(unnamed, QStringList());
}

void TestAccessibility::theTimePickerTellsAndTakesItsTime() {
    TimePicker picker;
    picker.setTime(QTime(1, 30, 5));
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(&picker);
    QAccessibleValueInterface *value = item->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 5405);
    QCOMPARE(value->maximumValue().toInt(), 86399);
    value->setCurrentValue(3600);
    QCOMPARE(picker.time(), QTime(1, 0, 0));
    QCOMPARE(item->text(QAccessible::Value), QStringLiteral("01:00:00"));
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"

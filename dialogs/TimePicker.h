// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QTimeEdit>

// The hours, minutes and seconds field of the set-time dialog. Besides editing one field at a
// time, it takes a whole time typed over a full selection ("25" for 25 minutes, "1:30:00" after
// Ctrl+A, or right after the dialog opens, the whole time being selected then); a keystroke that
// cannot make a time is refused with a beep and a flash. Screen readers read and set its value
// as seconds since midnight.
class TimePicker : public QTimeEdit {
    Q_OBJECT
    // What accessibility tools read as the value, its range and its step.
    Q_PROPERTY(int value READ secondsOfDay WRITE setSecondsOfDay)
    Q_PROPERTY(int minimum READ Minimum CONSTANT)
    Q_PROPERTY(int maximum READ Maximum CONSTANT)
    Q_PROPERTY(int stepSize READ StepSize CONSTANT)
public:
    explicit TimePicker(QWidget *parent = nullptr);

    int secondsOfDay() const;
    void setSecondsOfDay(int seconds);
    static int Minimum() { return 0; }
    static int Maximum() { return 86399; }
    static int StepSize() { return 1; }

    // Takes the keyboard with the whole time selected, so that typing replaces it; also when the
    // keyboard comes only once the dialog is active.
    void readyToType();

signals:
    // A keystroke was refused: the field stays as it was.
    void typingRefused();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // Takes one more keystroke of a time typed from scratch; false when it cannot be one.
    bool typeFromScratch(const QString &typed);
    // Says that a keystroke was refused: a beep and a short flash of the field.
    void refuse();

    bool m_typing = false;        // a whole time is being typed over the selection
    QString m_typed;              // its keystrokes so far
    bool m_selectAtFocus = false; // readyToType waits for the keyboard to select the whole time
};

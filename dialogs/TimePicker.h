// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QTimeEdit>

// The hours, minutes and seconds field of the set-time dialog. Besides editing one field at a
// time, it takes a whole time typed over a full selection ("013000" or "01:30:00" after Ctrl+A),
// and screen readers read and set its value as seconds since midnight.
class TTimePicker : public QTimeEdit {
    Q_OBJECT
    // What accessibility tools read as the value, its range and its step.
    Q_PROPERTY(int value READ SecondsOfDay WRITE SetSecondsOfDay)
    Q_PROPERTY(int minimum READ Minimum CONSTANT)
    Q_PROPERTY(int maximum READ Maximum CONSTANT)
    Q_PROPERTY(int stepSize READ StepSize CONSTANT)
public:
    explicit TTimePicker(QWidget *parent = nullptr);

    int SecondsOfDay() const;
    void SetSecondsOfDay(int seconds);
    static int Minimum() { return 0; }
    static int Maximum() { return 86399; }
    static int StepSize() { return 1; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Takes one more keystroke of a time typed from scratch; false when it cannot be one.
    bool TypeFromScratch(const QString &typed);

    bool m_typing = false; // a whole time is being typed over the selection
    QString m_typed;       // its keystrokes so far
};

// SPDX-License-Identifier: MIT
#include "dialogs/TimePicker.h"

#include "values/DateTimeText.h"

#include <QKeyEvent>
#include <QLineEdit>

// Keeps a time typed over a full selection as raw keystrokes and parses the whole string again at
// each key. Typing starts with a digit or colon while all the text is selected; later keys extend
// or shorten that string. A key passed on to QTimeEdit, a mouse press or loss of focus ends it.
TTimePicker::TTimePicker(QWidget *parent) : QTimeEdit(parent) {
    setDisplayFormat(QStringLiteral("HH:mm:ss")); // the same in every language
}

int TTimePicker::SecondsOfDay() const {
    return time().msecsSinceStartOfDay() / 1000;
}

void TTimePicker::SetSecondsOfDay(int seconds) {
    // The bound keeps the QTime valid: 90000 becomes 86399, which is 23:59:59.
    setTime(QTime::fromMSecsSinceStartOfDay(qBound(Minimum(), seconds, Maximum()) * 1000));
}

void TTimePicker::keyPressEvent(QKeyEvent *event) {
    const QString text = event->text();
    const bool timeKey = text.size() == 1 && (text[0].isDigit() || text[0] == u':');
    const bool allSelected =
        lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text();
    if (timeKey && (m_typing || allSelected)) {
        if (!m_typing)
            m_typed.clear();
        TypeFromScratch(m_typed + text);
        event->accept(); // a keystroke that cannot be part of a time is dropped
        return;
    }
    if (m_typing && event->key() == Qt::Key_Backspace) {
        // chopped() needs a count no larger than the string, so an empty one loses 0 characters.
        TypeFromScratch(m_typed.chopped(std::min<qsizetype>(1, m_typed.size())));
        event->accept();
        return;
    }
    if (m_typing && !text.isEmpty() && text[0].isPrint()) {
        event->accept(); // a letter in the middle of a time: dropped, the typing goes on
        return;
    }
    m_typing = false;
    QTimeEdit::keyPressEvent(event);
}

bool TTimePicker::TypeFromScratch(const QString &typed) {
    const std::optional<int> seconds = TypedTimeOfDay(typed);
    if (!seconds)
        return false;
    // State changes only after a successful parse, so a refused key leaves the earlier keystrokes
    // and the time as they were.
    m_typing = true;
    m_typed = typed;
    SetSecondsOfDay(*seconds);
    lineEdit()->deselect();
    lineEdit()->end(false);
    return true;
}

void TTimePicker::focusOutEvent(QFocusEvent *event) {
    m_typing = false;
    QTimeEdit::focusOutEvent(event);
}

void TTimePicker::mousePressEvent(QMouseEvent *event) {
    m_typing = false;
    QTimeEdit::mousePressEvent(event);
}

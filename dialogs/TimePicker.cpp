// SPDX-License-Identifier: MIT
#include "dialogs/TimePicker.h"

#include "values/DateTimeText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

// Lets a whole time be typed over a full selection, on top of the usual editing by section. Each
// accepted key is appended to m_typed and the whole text is parsed again, so the field shows a
// complete time after every keystroke. Losing focus or a mouse press ends this typing.
TimePicker::TimePicker(QWidget *parent) : QTimeEdit(parent) {
    setDisplayFormat(QStringLiteral("HH:mm:ss")); // the same in every language
}

int TimePicker::secondsOfDay() const {
    return time().msecsSinceStartOfDay() / 1000;
}

void TimePicker::setSecondsOfDay(int seconds) {
    // Clamping comes before the multiplication, so the largest product is 86399 * 1000 = 86399000,
    // which fits an int.
    setTime(QTime::fromMSecsSinceStartOfDay(qBound(Minimum(), seconds, Maximum()) * 1000));
}

void TimePicker::keyPressEvent(QKeyEvent *event) {
    // What a key types, unless a modifier makes it a shortcut (Ctrl+A).
    const bool shortcut =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString text = shortcut ? QString() : event->text();
    const bool timeKey = text.size() == 1 && (text[0].isDigit() || text[0] == u':');
    const bool allSelected =
        lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text();
    m_selectAtFocus = false;
    if (timeKey && (m_typing || allSelected)) {
        // Text left from an earlier typing must not prefix this one.
        if (!m_typing)
            m_typed.clear();
        if (!typeFromScratch(m_typed + text))
            refuse(); // the time so far stays
        event->accept();
        return;
    }
    if (m_typing && event->key() == Qt::Key_Backspace) {
        // The result is ignored: when the shorter text makes no time, both m_typed and the shown
        // time stay.
        typeFromScratch(m_typed.chopped(std::min<qsizetype>(1, m_typed.size())));
        event->accept();
        return;
    }
    if ((m_typing || allSelected) && !text.isEmpty() && text[0].isPrint() && !text[0].isSpace()) {
        refuse(); // a letter over the time or in the middle of one
        event->accept();
        return;
    }
    m_typing = false;
    QTimeEdit::keyPressEvent(event);
}

bool TimePicker::typeFromScratch(const QString &typed) {
    const std::optional<int> seconds = TypedTimeOfDay(typed);
    if (!seconds)
        return false;
    m_typing = true;
    m_typed = typed;
    setSecondsOfDay(*seconds);
    // From here m_typing, not a selection, brings the next digit back to this method.
    lineEdit()->deselect();
    lineEdit()->end(false);
    return true;
}

void TimePicker::refuse() {
    QApplication::beep();
    // Taken from the widget, not the line edit, so a second refusal during a flash does not start
    // from swapped colours.
    QPalette flash = palette();
    flash.setColor(QPalette::Base, flash.color(QPalette::Highlight));
    flash.setColor(QPalette::Text, flash.color(QPalette::HighlightedText));
    lineEdit()->setPalette(flash);
    // With the line edit as context, the timer's call is dropped if the edit is destroyed first;
    // an empty palette restores inheritance.
    QTimer::singleShot(200, lineEdit(), [edit = lineEdit()] { edit->setPalette(QPalette()); });
    emit typingRefused();
}

void TimePicker::readyToType() {
    m_typing = false;
    m_selectAtFocus = true;
    setFocus(Qt::OtherFocusReason);
    // A field that already has the keyboard gets no focusInEvent from setFocus.
    if (hasFocus())
        selectAll();
}

// The field selects one section as it takes the keyboard; after readyToType it is the whole time.
void TimePicker::focusInEvent(QFocusEvent *event) {
    QTimeEdit::focusInEvent(event);
    if (m_selectAtFocus && event->reason() != Qt::MouseFocusReason)
        selectAll();
}

void TimePicker::focusOutEvent(QFocusEvent *event) {
    m_typing = false;
    QTimeEdit::focusOutEvent(event);
}

void TimePicker::mousePressEvent(QMouseEvent *event) {
    m_typing = false;
    m_selectAtFocus = false;
    QTimeEdit::mousePressEvent(event);
}

// SPDX-License-Identifier: MIT
#include "app/Captions.h"

#include "values/WindowTitle.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace {

// The part of `window` so named; the parts of a dialog it owns are the dialog's, not its own.
QObject *FindPart(QObject *window, const QString &name) {
    // Depth first: a child's whole subtree is searched before its next sibling, and the first
    // match wins. Menu actions are found too, as these are QObject children and not just widgets.
    for (QObject *child : window->children()) {
        if (qobject_cast<QDialog *>(child))
            continue;
        if (child->objectName() == name)
            return child;
        if (QObject *found = FindPart(child, name))
            return found;
    }
    return nullptr;
}

// Looks no deeper than the root's direct children: a dialog owned by another dialog is not found,
// and the result is null.
QWidget *FindWindow(QWidget *root, const QString &name) {
    if (root->objectName() == name)
        return root;
    return root->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
}

// False for a part of another kind, which is left untouched; its window then does not count as
// changed.
bool SetText(QObject *part, const Caption &caption) {
    if (auto *item = qobject_cast<QAction *>(part)) {
        caption.IsSeparator ? item->setSeparator(true) : item->setText(caption.Text);
    } else if (auto *label = qobject_cast<QLabel *>(part)) {
        label->setText(caption.Text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(part)) {
        button->setText(caption.Text);
    } else {
        return false;
    }
    return true;
}

// The window the caption is for, once its text is set; nothing when the key names none.
QWidget *ApplyCaption(QWidget *root, const Caption &caption) {
    // "A.B.Caption" gives three names: window A, part B and the property. "A.Caption" gives two
    // and means the window itself. "A.Hint" is turned away, since a hint needs a part.
    const QStringList names = caption.Key.split(QLatin1Char('.'));
    const bool hint = names.size() == 3 && names.last() == QLatin1String("Hint");
    if (names.size() < 2 || names.size() > 3 || (names.last() != QLatin1String("Caption") && !hint))
        return nullptr;
    QWidget *window = FindWindow(root, names.first());
    if (!window)
        return nullptr;
    if (hint) {
        // A hint becomes a tool tip, which is set on widgets alone: a key naming a QAction changes
        // nothing.
        auto *part = qobject_cast<QWidget *>(FindPart(window, names[1]));
        if (part)
            part->setToolTip(caption.Text);
        return part ? window : nullptr;
    }
    if (names.size() == 2) {
        window->setWindowTitle(WindowTitle(caption.Text));
        return window;
    }
    QObject *part = FindPart(window, names[1]);
    return part && SetText(part, caption) ? window : nullptr;
}

} // namespace

void ApplyCaptions(QWidget *root, const QList<Caption> &captions) {
    QList<QWidget *> changed;
    // A window with several captions is listed once, so it gets a single event.
    for (const Caption &caption : captions)
        if (QWidget *window = ApplyCaption(root, caption); window && !changed.contains(window))
            changed.append(window);
    // Sent only after every text is set, so a window lays itself out with its final texts.
    // sendEvent returns once the event is handled, so it can live on the stack.
    for (QWidget *window : std::as_const(changed)) {
        QEvent languageChange(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &languageChange);
    }
}

// SPDX-License-Identifier: MIT
#include "app/AccessibleRoles.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// Answers Qt's requests for an accessible interface by class name, giving two kinds of widget a
// fixed role. Returning null for everything else lets Qt carry on with its other factories.
QAccessibleInterface *RoleOfOwnWindow(const QString &className, QObject *object) {
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String("TMainFm"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("TrayBalloon"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

} // namespace

void DescribeWindowsToScreenReaders() {
    // The static initialiser runs once, so repeated calls leave a single factory installed.
    static const bool installed = (QAccessible::installFactory(RoleOfOwnWindow), true);
    Q_UNUSED(installed);
}

// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>

// The first whole line a started child prints, without its line end; what came instead when the
// child ends or the time runs out first. A pipe may hand a line over in pieces, so one readyRead
// is not yet a line.
inline QByteArray FirstLineOf(QProcess &child, int timeoutMs = 30000) {
    const QDeadlineTimer deadline(timeoutMs);
    if (child.waitForStarted(timeoutMs))
        while (!child.canReadLine() && child.waitForReadyRead(int(deadline.remainingTime()))) {
        }
    return (child.canReadLine() ? child.readLine() : child.readAll()).trimmed();
}

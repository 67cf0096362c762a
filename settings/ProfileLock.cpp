// SPDX-License-Identifier: MIT
#include "settings/ProfileLock.h"

#include "settings/FileReplace.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

namespace {

// Longer than any save holds the lock (a few milliseconds; seconds on a swamped disk).
constexpr int StaleAfterMs = 10000;
constexpr unsigned long RetryMs = 5;

QString LockPath(const QString &profilePath) {
    return QFileInfo(ReplacedFile(profilePath)).absolutePath() + u'/' + ProfileLock::fileName();
}

} // namespace

ProfileLock::ProfileLock(const QString &profilePath, int waitMs) : m_lock(LockPath(profilePath)) {
    m_lock.setStaleLockTime(StaleAfterMs);
    // Qt's own wait sleeps 100 ms, then longer, between tries; a save takes a few milliseconds.
    const QDeadlineTimer deadline(waitMs);
    while (!m_lock.tryLock(0) && m_lock.error() == QLockFile::LockFailedError &&
           !deadline.hasExpired())
        QThread::msleep(RetryMs);
}

QString ProfileLock::fileName() {
    return QStringLiteral("countdown-timer.lock");
}

// SPDX-License-Identifier: MIT
#include "program/SingleInstance.h"
#include "program/Process.h"
#include "values/ProgramNames.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLockFile>

namespace {

// A later start appends one line to the call file; the watcher sees the file change.
bool Call(const QString &path) {
    QFile call(path);
    return call.open(QIODevice::WriteOnly | QIODevice::Append) && call.write("\n", 1) == 1;
}

// Takes the running timer's lock when it is free or was left: by a copy that ended (kill -9
// included), or made and left without its text by a power cut. The running copy's hold on the
// file (flock, or Windows' sharing) keeps its lock from being taken, however old.
bool TakeLock(QLockFile &lock) {
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return true;
    if (lock.error() != QLockFile::LockFailedError || lock.getLockInfo(nullptr, nullptr, nullptr))
        return false;
    return lock.removeStaleLockFile() && lock.tryLock(0);
}

// The call file, made if missing, its time set an hour back. Windows' watcher sees a change to
// a file only in its time (to the millisecond) and modes: a call in the same tick of the clock as
// the file's making would leave both as they were, and go unheard.
bool MakeCallFile(const QString &path) {
    QFile call(path);
    if (!call.open(QIODevice::Append))
        return false;
    call.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFile::FileModificationTime);
    return true;
}

} // namespace

SingleInstance::SingleInstance(const QString &profileFolder, QObject *parent)
    : QObject(parent), m_place(profileFolder.isEmpty() ? QString() : placeFolder(profileFolder)) {}

SingleInstance::~SingleInstance() {
    if (!m_lock || !m_lock->isLocked())
        return;
    // Nothing stays behind after an ordinary end.
    delete m_watcher;
    m_lock.reset();
    QFile::remove(callPath());
    QDir().rmdir(m_place);
}

QString SingleInstance::serverName(const QString &profileFolder) {
    const QFileInfo folder(profileFolder);
    const QString path = folder.canonicalFilePath().isEmpty() ? folder.absoluteFilePath()
                                                              : folder.canonicalFilePath();
    // The user too: on a machine shared by several, each has timers of their own.
    const QByteArray key = (QDir::homePath() + u'\n' + path).toUtf8();
    return QStringLiteral(COUNTDOWN_PROGRAM_NAME "-") +
           QString::fromLatin1(
               QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

QString SingleInstance::placeFolder(const QString &profileFolder) {
    const QString runtime = Process::PrivateRuntimeFolder();
    return runtime.isEmpty() ? QString() : runtime + u'/' + serverName(profileFolder);
}

QString SingleInstance::lockPath() const {
    return m_place + QStringLiteral("/running.lock");
}

QString SingleInstance::callPath() const {
    return m_place + QStringLiteral("/come-forward");
}

bool SingleInstance::handOver() const {
    if (m_place.isEmpty())
        return false;
    // Free, or left by a copy that ended: nobody runs (the lock goes again at once).
    QLockFile running(lockPath());
    if (TakeLock(running) || running.error() != QLockFile::LockFailedError)
        return false;
    return Call(callPath());
}

bool SingleInstance::listen(std::function<void()> comeForward) {
    if (m_place.isEmpty() || !QDir().mkpath(m_place))
        return false;
    // The user's alone: nobody else calls this timer forward or takes its place.
    QFile::setPermissions(m_place, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString call = callPath();
    if (!MakeCallFile(call))
        return false;
    // Watched before the lock is taken, so that no start that finds the lock goes unheard.
    auto *watcher = new QFileSystemWatcher({call}, this);
    auto lock = std::make_unique<QLockFile>(lockPath());
    if (watcher->files().isEmpty() || !TakeLock(*lock)) {
        delete watcher;
        return false;
    }
    m_watcher = watcher;
    m_lock = std::move(lock);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this, call, comeForward] {
        // A file taken away (a clean-up of temporary files) is made again and watched on.
        if (!QFile::exists(call)) {
            MakeCallFile(call);
            m_watcher->addPath(call);
            return;
        }
        comeForward();
    });
    return true;
}

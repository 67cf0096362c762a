// SPDX-License-Identifier: MIT
#include "settings/FileReplace.h"

#include "settings/FileCommit.h"
#include "settings/ProfileLock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace {

const QLatin1StringView TemporarySuffix(".tmp");
constexpr qsizetype TemporaryRandomLength = 6;
// A folder of links pointing at one another must not hold a save for ever.
constexpr int MostLinksFollowed = 40;

QString RandomLettersAndDigits() {
    static const QLatin1StringView alphabet(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString text;
    for (qsizetype i = 0; i < TemporaryRandomLength; ++i)
        text += alphabet.at(QRandomGenerator::global()->bounded(alphabet.size()));
    return text;
}

bool IsTemporaryName(const QString &name, const QString &prefix) {
    return name.size() == prefix.size() + TemporaryRandomLength + TemporarySuffix.size() &&
           name.startsWith(prefix) && name.endsWith(TemporarySuffix);
}

// Writes all of `bytes`; the reason when it cannot. A write that the disk cuts short (full, or
// the file at its size limit) counts only what went, with no reason: the rest, tried again, fails
// at once with the system's own ("No space left on device").
QString WriteWhole(QFile &file, QByteArrayView bytes) {
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.data() + written, bytes.size() - written);
        if (count <= 0)
            return file.errorString();
        written += count;
    }
    return {};
}

} // namespace

QString ReplacedFile(const QString &path) {
    QFileInfo file(path);
    for (int links = 0; file.isSymbolicLink() && links < MostLinksFollowed; ++links)
        file.setFile(file.symLinkTarget());
    return file.absoluteFilePath();
}

QString TemporaryPrefix(const QString &path) {
    return QFileInfo(path).fileName() + QStringLiteral(".countdown-timer-");
}

QString ReplaceFile(const QString &path, QByteArrayView bytes) {
    const QString target = ReplacedFile(path);
    const QFileInfo existing(target);
    // A file made read-only is the user's choice to keep it as it is, whatever its folder allows.
    if (existing.exists() && !existing.isWritable())
        return QStringLiteral("%1 is read-only").arg(target);
    // A new file gets what the user's umask leaves of read-write for all, as any new file.
    const QFile::Permissions permissions =
        existing.exists() ? existing.permissions()
                          : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    const QString start = existing.absolutePath() + u'/' + TemporaryPrefix(target);
    QFile temporary;
    for (int tries = 0; tries < 100 && !temporary.isOpen(); ++tries) {
        temporary.setFileName(start + RandomLettersAndDigits() + TemporarySuffix);
        // A name taken by chance gets another; any other failure ends the save. Written whole
        // in one go, with no buffer of the device's own.
        if (!temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                            permissions) &&
            !QFileInfo::exists(temporary.fileName()))
            return temporary.errorString();
    }
    if (!temporary.isOpen())
        return temporary.errorString();
    QString failure = WriteWhole(temporary, bytes);
    if (failure.isEmpty())
        failure = CommitFile(temporary, target);
    if (!failure.isEmpty()) {
        temporary.close();
        QFile::remove(temporary.fileName());
    }
    return failure;
}

void RemoveLeftTemporaries(const QString &path) {
    RemoveLeftTemporaries(QStringList{path});
}

void RemoveLeftTemporaries(const QStringList &paths) {
    // The targets by folder, in the order given: config.ini and language.ini usually share one.
    QList<QStringList> targetsByFolder;
    for (const QString &path : paths) {
        const QString target = ReplacedFile(path);
        const QString folder = QFileInfo(target).absolutePath();
        const auto same = std::find_if(
            targetsByFolder.begin(), targetsByFolder.end(), [&folder](const QStringList &targets) {
                return QFileInfo(targets.first()).absolutePath() == folder;
            });
        if (same == targetsByFolder.end())
            targetsByFolder.append({target});
        else
            same->append(target);
    }
    for (const QStringList &targets : std::as_const(targetsByFolder)) {
        const ProfileLock lock(targets.first(), ProfileLock::CleanUpWaitMs);
        if (!lock.isHeld())
            continue; // another copy is writing, or the folder cannot be written at all
        QDir folder = QFileInfo(targets.first()).dir();
        // Every name, unsorted: QDir::entryList would make a wildcard expression of its "*".
        QStringList names;
        for (QDirIterator entries(folder.path(), QDir::Files | QDir::Hidden | QDir::System);
             entries.hasNext();)
            names.append(entries.nextFileInfo().fileName());
        for (const QString &target : targets) {
            const QString prefix = TemporaryPrefix(target);
            for (const QString &name : names)
                if (IsTemporaryName(name, prefix))
                    folder.remove(name);
        }
    }
}

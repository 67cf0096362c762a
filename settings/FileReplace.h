// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The file a replacement of `path` writes: the target of a symbolic link (through every link),
// so that the link itself stays a link. An absolute path.
QString ReplacedFile(const QString &path);

// Replaces the file at `path` with `bytes`, all or nothing: they go to a temporary file beside it
// (beside a link's target), named as TemporaryPrefix() says, which is flushed, synced and only
// then renamed over the old one. On any error the old file (or its absence) stays exactly as it
// was, no temporary file is left, and the reason is returned; an empty string means success.
// The caller holds the folder's ProfileLock, so that no clean-up takes the temporary meanwhile.
QString ReplaceFile(const QString &path, QByteArrayView bytes);

// The start of the names of the temporary files that replace `path` (its name and
// ".countdown-timer-"); six letters or digits and ".tmp" follow.
QString TemporaryPrefix(const QString &path);

// Removes the temporary files a replacement of `path` left when the program was killed in the
// middle of one (kill -9, a power cut): beside the file it replaces, named exactly as
// ReplaceFile names them. Nothing else is touched, whatever its name. Only while no running copy
// of the program is writing there: with the folder's ProfileLock held, and not at all when
// another copy keeps the lock beyond a short wait.
void RemoveLeftTemporaries(const QString &path);
// The same for several files at once: each folder among them is locked and looked through once.
void RemoveLeftTemporaries(const QStringList &paths);

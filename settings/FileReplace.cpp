// SPDX-License-Identifier: MIT
#include "settings/FileReplace.h"

#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

QString ReplaceFile(const QString &path, QByteArrayView bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // QSaveFile::commit() of Qt 6.4 renames even when its own final flush failed (a full disk),
    // so the data is flushed, and synced, here where the result can be checked. Cancelled, the
    // temporary file is removed when `file` goes.
    const auto cancel = [&file] {
        const QString why = file.errorString();
        file.cancelWriting();
        return why.isEmpty() ? QStringLiteral("write error") : why;
    };
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush())
        return cancel();
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        return cancel();
#endif
    if (!file.commit())
        return file.errorString();
#ifdef Q_OS_UNIX
    // The rename itself reaches the disk with the folder's entry; the file is already replaced, so
    // a failure here leaves nothing to undo.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
#endif
    return {};
}

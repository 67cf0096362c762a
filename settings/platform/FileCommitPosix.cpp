// SPDX-License-Identifier: MIT
#include "settings/FileCommit.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// Pushes the new file's content to disk before renaming it over the target, so the name does not
// move to unwritten data. Returns an empty string on success, else the reason.
QString CommitFile(QFile &written, const QString &target) {
    const QString why = !written.flush() ? written.errorString()
                        : ::fsync(written.handle()) != 0
                            ? QString::fromLocal8Bit(std::strerror(errno))
                            : QString();
    if (!why.isEmpty()) {
        written.close();
        return why;
    }
    written.close();
    // rename replaces an existing target in one step.
    if (std::rename(QFile::encodeName(written.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

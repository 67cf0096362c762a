// SPDX-License-Identifier: MIT
#include "settings/FileReplace.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

QString ReplaceFile(const QString &path, QByteArrayView bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // QSaveFile::commit() of Qt 6.4 renames even when its own final flush failed (a full disk),
    // so the data is flushed here, where the result can be checked; commit() then syncs the data
    // to the disk before the rename. Cancelled, the temporary file is removed when `file` goes.
    const auto cancel = [&file] {
        const QString why = file.errorString();
        file.cancelWriting();
        return why.isEmpty() ? QStringLiteral("write error") : why;
    };
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush())
        return cancel();
    if (!file.commit())
        return file.errorString();
    return {};
}

void RemoveLeftTemporaries(const QString &path) {
    const QFileInfo file(path);
    QDir folder = file.dir();
    const QRegularExpression own(QLatin1Char('^') + QRegularExpression::escape(file.fileName()) +
                                 QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QStringList candidates =
        folder.entryList({file.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    for (const QString &name : candidates)
        if (own.match(name).hasMatch())
            folder.remove(name);
}

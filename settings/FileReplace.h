// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>

// Replaces the file at `path` with `bytes`, all or nothing: they go to a temporary file beside it,
// which is flushed, synced and only then renamed over the old one. On any error the old file (or
// its absence) stays exactly as it was, no temporary file is left, and the reason is returned;
// an empty string means success.
QString ReplaceFile(const QString &path, QByteArrayView bytes);

// Removes the temporary files a replacement of `path` left when the program was killed in the
// middle of one (kill -9, a power cut): beside it, named as the replacement names them, the file's
// name, a dot and six letters or digits. Nothing else is touched. Another running copy of the
// program that is saving just then finds its temporary gone and saves again later.
void RemoveLeftTemporaries(const QString &path);

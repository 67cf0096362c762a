// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>

// Replaces the file at `path` with `bytes`, all or nothing: they go to a temporary file beside it,
// which is flushed, synced and only then renamed over the old one. On any error the old file (or
// its absence) stays exactly as it was, no temporary file is left, and the reason is returned;
// an empty string means success.
QString ReplaceFile(const QString &path, QByteArrayView bytes);

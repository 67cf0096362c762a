// SPDX-License-Identifier: MIT
#pragma once

#include <QFile>
#include <QString>

// Makes the bytes written to the open file `written` last (synced to the disk), closes it and
// renames it over `target` in one step, replacing whatever file stood there. An empty string
// means success; otherwise the reason, and `target` is as it was.
QString CommitFile(QFile &written, const QString &target);

// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdio>

// Writes an answer to the command line where the user who started the program reads it: the
// terminal on Linux; on Windows the console it was started from, its redirected output, or a
// message box when it has neither (started from Explorer or a shortcut).
void TellUser(FILE *stream, const QString &text);

// The user's own folder for the program's files, as this system's users write it (for --help).
QString UserFolderAsWritten();

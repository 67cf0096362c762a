// SPDX-License-Identifier: MIT
#include "program/Console.h"
#include "program/DisplayFailure.h"
#include "values/ProgramNames.h"

#include <QStringList>

#include <windows.h>

namespace {

// A program built for the Windows subsystem starts with no console: its output goes nowhere
// unless it was redirected, or the program joins the console of the one that started it.
bool HasOutput(FILE *stream) {
    const DWORD which = stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    const HANDLE handle = GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE &&
        GetFileType(handle) != FILE_TYPE_UNKNOWN)
        return true;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    return std::freopen("CONOUT$", "w", stream) != nullptr;
}

bool IsParagraphLine(const QString &line) {
    return !line.isEmpty() && !line.startsWith(QLatin1Char(' '));
}

// A message box wraps a line itself, to its own width, in a proportional font: the lines of a
// paragraph, broken for a terminal, are joined again (a space between words, nothing between
// Chinese characters); an indented line (an option) stays a line of its own, its columns parted
// by a tab, which the box lines up.
QString ForMessageBox(const QString &text) {
    const QStringList lines = text.trimmed().split(QLatin1Char('\n'));
    QString joined;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (i > 0 && IsParagraphLine(line) && IsParagraphLine(lines[i - 1])) {
            const bool betweenWords =
                lines[i - 1].back().unicode() < 0x80 && line.front().unicode() < 0x80;
            joined += betweenWords ? QStringLiteral(" ") : QString();
        } else if (i > 0) {
            joined += QLatin1Char('\n');
        }
        if (!line.isEmpty() && !IsParagraphLine(line)) {
            line = line.trimmed();
            if (const qsizetype gap = line.indexOf(QStringLiteral("  ")); gap > 0)
                line = line.left(gap) + QLatin1Char('\t') + line.mid(gap).trimmed();
        }
        joined += line;
    }
    return joined;
}

} // namespace

QString UserFolderAsWritten() {
    return QStringLiteral("%LOCALAPPDATA%\\countdown-timer\\");
}

void TellUser(FILE *stream, const QString &text) {
    if (HasOutput(stream)) {
        std::fputs(text.toLocal8Bit().constData(), stream);
        std::fflush(stream);
        return;
    }
    const UINT icon = stream == stderr ? MB_ICONWARNING : MB_ICONINFORMATION;
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(ForMessageBox(text).utf16()),
                L"" COUNTDOWN_PROGRAM_NAME, MB_OK | icon);
}

QString DisplayFailureLine(const QString &, const QString &) {
    return QString(); // no display to name: Qt's own message says what is missing
}

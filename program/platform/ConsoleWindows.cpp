// SPDX-License-Identifier: MIT
#include "program/Console.h"
#include "program/DisplayFailure.h"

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

} // namespace

void TellUser(FILE *stream, const QString &text) {
    if (HasOutput(stream)) {
        std::fputs(text.toLocal8Bit().constData(), stream);
        std::fflush(stream);
        return;
    }
    const UINT icon = stream == stderr ? MB_ICONWARNING : MB_ICONINFORMATION;
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(text.trimmed().utf16()),
                L"countdown-timer", MB_OK | icon);
}

QString DisplayFailureLine(const QString &, const QString &) {
    return QString(); // no display to name: Qt's own message says what is missing
}

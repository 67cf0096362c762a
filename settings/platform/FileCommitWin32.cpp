// SPDX-License-Identifier: MIT
#include "settings/FileCommit.h"

#include <QDir>

#include <io.h>
#include <string>
#include <system_error>
#include <windows.h>

namespace {

// Flushes the new file to disk, closes it and moves it over the target, returning an empty string
// on success or the reason for the failure. LastError has to run straight after the failing call,
// before another one changes the thread's error code.
QString LastError() {
    return QString::fromStdString(std::system_category().message(int(GetLastError())));
}

} // namespace

QString CommitFile(QFile &written, const QString &target) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(written.handle()));
    const QString why = !written.flush()            ? written.errorString()
                        : !FlushFileBuffers(handle) ? LastError()
                                                    : QString();
    if (!why.isEmpty()) {
        written.close();
        return why;
    }
    // Closed before the move, since Windows may refuse to move an open file.
    written.close();
    const std::wstring from = QDir::toNativeSeparators(written.fileName()).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return LastError();
    return {};
}

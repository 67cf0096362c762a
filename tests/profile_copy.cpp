// SPDX-License-Identifier: MIT
// Stands in for one more running copy of the program, for the tests of copies that share a
// profile folder:
//   profile_copy save <config.ini> <Top|Left|Color> <value>
//     loads the file, changes one setting, prints "ready", waits for a line on its input (so that
//     several copies save at once, as at logout) and saves its change;
//   profile_copy hold <config.ini>
//     takes the folder's lock, prints "held" and keeps it until it is ended.
#include "settings/Config.h"
#include "settings/IniFile.h"
#include "settings/ProfileLock.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

void Say(const char *line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void WaitForALine() {
    char line[16];
    [[maybe_unused]] const char *read = std::fgets(line, sizeof line, stdin);
}

int Save(const QString &path, const QString &setting, int value) {
    ConfigValues values;
    LoadConfigFile(path, values);
    const ConfigValues loaded = values;
    if (setting == QLatin1String("Top"))
        values.Top = value;
    else if (setting == QLatin1String("Left"))
        values.Left = value;
    else
        values.BackColor = TColor(value);
    Say("ready");
    WaitForALine();
    try {
        SaveConfigFile(path, values, loaded);
    } catch (const IniWriteError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

int Hold(const QString &path) {
    const ProfileLock lock(path, ProfileLock::SaveWaitMs);
    if (!lock.isHeld())
        return 1;
    Say("held");
    WaitForALine();
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 5 && arguments[1] == QLatin1String("save"))
        return Save(arguments[2], arguments[3], arguments[4].toInt());
    if (arguments.size() == 3 && arguments[1] == QLatin1String("hold"))
        return Hold(arguments[2]);
    std::fprintf(stderr,
                 "usage: profile_copy save <file> <Top|Left|Color> <value> | hold <file>\n");
    return 2;
}

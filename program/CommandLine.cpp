// SPDX-License-Identifier: MIT
#include "program/CommandLine.h"

#include "program/Console.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

namespace {

const char *const ProgramName = "countdown-timer";

// The options QGuiApplication and QApplication take for themselves (-platform xcb, -session ID
// from a session manager ...): accepted here and left to them.
void AcceptQtOptions(QCommandLineParser &parser) {
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin", "display",
                             "qwindowgeometry", "geometry", "qwindowicon", "icon", "qwindowtitle",
                             "title", "name", "session", "style", "stylesheet", "qmljsdebugger"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Without an application object Qt cannot name the program in the usage line: it is given here.
QString UsageLine() {
    return QStringLiteral("Usage: %1 [options]").arg(QLatin1String(ProgramName));
}

// Why the command line is refused, or an empty text when it is not: an option the program does
// not know, or any plain argument, since the program takes none.
QString RefusalOf(QCommandLineParser &parser, const QStringList &arguments) {
    if (!parser.parse(arguments))
        return parser.errorText();
    const QStringList plain = parser.positionalArguments();
    if (!plain.isEmpty())
        return QStringLiteral("Unexpected argument '%1'.").arg(plain.first());
    return {};
}

} // namespace

std::optional<int> AnswerCommandLine(int argc, char *argv[]) {
    if (argc <= 1)
        return std::nullopt;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    // Qt's own options are spelt with one dash (-platform), as Qt programs take them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "A countdown timer: a small window above all others shows the time left and counts\n"
        "down once a second; its menu (right click, or the tray icon) restarts, pauses, sets\n"
        "the time and the look. Settings are kept in config.ini and the interface texts in\n"
        "language.ini, beside the program when its folder is writable, otherwise in the\n"
        "user's folder for it: ~/.config/countdown-timer/ on Linux,\n"
        "%LOCALAPPDATA%\\countdown-timer\\ on Windows."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    AcceptQtOptions(parser);

    if (const QString refusal = RefusalOf(parser, arguments); !refusal.isEmpty()) {
        TellUser(stderr, QStringLiteral("%1: %2\n%3\nTry '%1 --help' for more information.\n")
                             .arg(QLatin1String(ProgramName), refusal, UsageLine()));
        return 1;
    }
    if (parser.isSet(version)) {
        TellUser(stdout, QStringLiteral("%1 %2\n").arg(QLatin1String(ProgramName),
                                                       QLatin1String(COUNTDOWN_VERSION)));
        return 0;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        const QString text = parser.helpText();
        TellUser(stdout, UsageLine() + text.mid(text.indexOf(QLatin1Char('\n'))));
        return 0;
    }
    return std::nullopt;
}

// SPDX-License-Identifier: MIT
#include "program/CommandLine.h"

#include "program/Console.h"
#include "values/ProgramNames.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

namespace {

const char *const ProgramName = COUNTDOWN_PROGRAM_NAME;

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

// Whether the user's own language is Chinese, which the interface speaks at a first run.
bool UserReadsChinese() {
    const QStringList languages = QLocale().uiLanguages();
    return !languages.isEmpty() && QLocale(languages.first()).language() == QLocale::Chinese;
}

// What --help says, in Chinese for a Chinese user and in English otherwise, naming this system's
// folders. A paragraph's lines break for an 80-column terminal; a message box joins them again
// and wraps them to its own width.
QString HelpText() {
    const QString folder = UserFolderAsWritten();
    if (UserReadsChinese())
        return QString::fromUtf8(
                   "用法：%1 [选项]\n"
                   "\n"
                   "倒计时器：总在最前的小窗口显示剩余时间，每秒倒数一次。右键单击数字或单击\n"
                   "托盘图标打开菜单：重新开始、暂停、设定时间、选项等。\n"
                   "\n"
                   "设置保存在 config.ini，界面文字保存在 language.ini：程序所在的文件夹可写时\n"
                   "放在程序旁边，否则放在 %2。\n"
                   "\n"
                   "选项：\n"
                   "  -h, --help     显示本帮助。\n"
                   "  --help-all     同上。\n"
                   "  -v, --version  显示版本。\n")
            .arg(QLatin1String(ProgramName), folder);
    return QStringLiteral(
               "%1\n"
               "\n"
               "A countdown timer: a small window above all others shows the time left and\n"
               "counts down once a second; its menu (right click, or the tray icon) restarts,\n"
               "pauses, sets the time and the look.\n"
               "\n"
               "Settings are kept in config.ini and the interface texts in language.ini, beside\n"
               "the program when its folder is writable, otherwise in %2.\n"
               "\n"
               "Options:\n"
               "  -h, --help     Displays this help.\n"
               "  --help-all     The same.\n"
               "  -v, --version  Displays version information.\n")
        .arg(UsageLine(), folder);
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
        TellUser(stdout, HelpText());
        return 0;
    }
    return std::nullopt;
}

// SPDX-License-Identifier: MIT
#include "program/DisplayFailure.h"
#include "values/ProgramNames.h"

#include "program/Console.h"

#include <QList>

#include <cstdlib>

namespace {

struct HeldMessage {
    QtMsgType Type;
    QString Category, File, Function, Text;
    int Line;
};

QtMessageHandler previous = nullptr;
QList<HeldMessage> held;

void Hold(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type == QtFatalMsg) {
        const QString line = DisplayFailureLine(qEnvironmentVariable("DISPLAY"),
                                                qEnvironmentVariable("WAYLAND_DISPLAY"));
        if (!line.isEmpty()) {
            TellUser(stderr, QStringLiteral(COUNTDOWN_PROGRAM_NAME ": ") + line + u'\n');
            std::_Exit(1); // the application object is half made: nothing else may run
        }
        for (const HeldMessage &message : std::as_const(held))
            previous(message.Type, QMessageLogContext(), message.Text);
        previous(type, context, text);
        return;
    }
    held.append({type, QString::fromUtf8(context.category), QString::fromUtf8(context.file),
                 QString::fromUtf8(context.function), text, context.line});
}

} // namespace

DisplayFailureGuard::DisplayFailureGuard() {
    previous = qInstallMessageHandler(Hold);
}

DisplayFailureGuard::~DisplayFailureGuard() {
    qInstallMessageHandler(previous);
    for (const HeldMessage &message : std::as_const(held)) {
        const QByteArray file = message.File.toUtf8(), function = message.Function.toUtf8(),
                         category = message.Category.toUtf8();
        const QMessageLogContext context(file.constData(), message.Line, function.constData(),
                                         category.constData());
        previous(message.Type, context, message.Text);
    }
    held.clear();
}

// SPDX-License-Identifier: MIT
#include "program/DisplayFailure.h"
#include "values/ProgramNames.h"

#include "program/Console.h"

#include <QList>

#include <cstdlib>

namespace {

struct HeldMessage {
    QtMsgType Type;
    QByteArray Category, File, Function; // as the context held them
    int Line;
    QString Text;
};

QtMessageHandler previous = nullptr;
QList<HeldMessage> held;

// The messages held so far go on as they would have, each with its own context.
void PassOnHeld() {
    for (const HeldMessage &message : std::as_const(held)) {
        const QMessageLogContext context(message.File.constData(), message.Line,
                                         message.Function.constData(),
                                         message.Category.constData());
        previous(message.Type, context, message.Text);
    }
    held.clear();
}

void Hold(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type == QtFatalMsg) {
        const QString line = DisplayFailureLine(qEnvironmentVariable("DISPLAY"),
                                                qEnvironmentVariable("WAYLAND_DISPLAY"));
        if (!line.isEmpty()) {
            TellUser(stderr, QStringLiteral(COUNTDOWN_PROGRAM_NAME ": ") + line + u'\n');
            std::_Exit(1); // the application object is half made: nothing else may run
        }
        PassOnHeld();
        previous(type, context, text);
        return;
    }
    held.append({type, context.category, context.file, context.function, context.line, text});
}

} // namespace

DisplayFailureGuard::DisplayFailureGuard() {
    previous = qInstallMessageHandler(Hold);
}

DisplayFailureGuard::~DisplayFailureGuard() {
    qInstallMessageHandler(previous);
    PassOnHeld();
}

// SPDX-License-Identifier: MIT
#include "program/SingleInstance.h"
#include "values/ProgramNames.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

// How long a start waits for the running timer: it answers from its event loop at once.
constexpr int AnswerMs = 1000;
const QByteArray ComeForward = QByteArrayLiteral("show\n");

} // namespace

SingleInstance::SingleInstance(const QString &profileFolder, QObject *parent)
    : QObject(parent), m_name(profileFolder.isEmpty() ? QString() : serverName(profileFolder)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &profileFolder) {
    const QFileInfo folder(profileFolder);
    const QString path = folder.canonicalFilePath().isEmpty() ? folder.absoluteFilePath()
                                                              : folder.canonicalFilePath();
    // The user too: on a machine shared by several, each has timers of their own.
    const QByteArray key = (QDir::homePath() + u'\n' + path).toUtf8();
    return QStringLiteral(COUNTDOWN_PROGRAM_NAME "-") +
           QString::fromLatin1(
               QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

bool SingleInstance::handOver() const {
    if (m_name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(AnswerMs))
        return false;
    socket.write(ComeForward);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(AnswerMs))
            return false;
    // The running timer closes its end once it has read the request.
    socket.waitForDisconnected(AnswerMs);
    return true;
}

bool SingleInstance::listen(std::function<void()> comeForward) {
    if (m_name.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left by a copy that was killed: nobody answers on it, so it is taken over.
        if (m_server->serverError() != QAbstractSocket::AddressInUseError || handOver())
            return false;
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this, comeForward] {
        while (QLocalSocket *caller = m_server->nextPendingConnection()) {
            connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            connect(caller, &QLocalSocket::readyRead, this, [caller, comeForward] {
                if (caller->readAll().contains(ComeForward))
                    comeForward();
                caller->disconnectFromServer();
            });
        }
    });
    return true;
}

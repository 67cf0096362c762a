// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// One timer per profile folder: a second start with the same folder hands over to the timer that
// runs and ends, so that a double click in a menu never stacks two timers with two tray icons.
// Two folders (two portable copies) still give two timers. The meeting place is a local socket
// (a named pipe on Windows) named after the user and the folder; one left by a killed copy is
// taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `profileFolder` as the program uses it; empty (no folder) keeps no such place.
    explicit SingleInstance(const QString &profileFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Tells the timer that runs for this folder to come forward; false when none answers.
    bool handOver() const;
    // Takes the place for this folder, to be told of later starts; `comeForward` runs at each.
    // False when it cannot (another copy took it first, or no folder).
    bool listen(std::function<void()> comeForward);

    // The socket's name for a folder.
    static QString serverName(const QString &profileFolder);

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};

// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QFileSystemWatcher;
class QLockFile;

// One timer per profile folder: a second start with the same folder hands over to the timer that
// runs and ends, so that a double click in a menu never stacks two timers with two tray icons.
// Two folders (two portable copies) still give two timers. The meeting place is a folder of the
// user's private runtime folder (Process::PrivateRuntimeFolder) named after the user and the
// profile folder: the timer that runs holds
// a lock file there (one left by a killed copy is taken over) and watches a file that a later
// start touches. Qt's core gives both, so a start loads no network library for them.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `profileFolder` as the program uses it; empty (no folder) keeps no such place.
    explicit SingleInstance(const QString &profileFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Tells the timer that runs for this folder to come forward; false when none runs.
    bool handOver() const;
    // Takes the place for this folder, to be told of later starts; `comeForward` runs at each.
    // False when it cannot (another copy took it first, or no folder).
    bool listen(std::function<void()> comeForward);

    // The meeting place's name for a folder.
    static QString serverName(const QString &profileFolder);
    // The meeting place's folder for a profile folder; empty when the user has no private
    // runtime folder (then every start runs on its own).
    static QString placeFolder(const QString &profileFolder);

private:
    QString lockPath() const;
    QString callPath() const;

    QString m_place;
    std::unique_ptr<QLockFile> m_lock;
    QFileSystemWatcher *m_watcher = nullptr;
};

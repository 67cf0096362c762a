// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// Raised when a profile file cannot be written; the file on disk is then unchanged.
class TIniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A profile file ("[Section]" lines, then "Key=Value" lines), opened for each operation.
// Reads never fail: a missing or unreadable file reads as empty. Every write replaces the file
// atomically and keeps everything else in it (comments, unknown keys, order, line endings).
class TIniFile {
public:
    explicit TIniFile(QString path) : m_path(std::move(path)) {}

    QString ReadString(const QString &section, const QString &key,
                       const QString &defaultValue) const;
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void ReadSections(QStringList &sections) const;

private:
    QString m_path;
};

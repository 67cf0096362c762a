// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

// Raised when a profile file cannot be written; the file on disk is then unchanged.
class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct IniProfile;

// A profile file ("[Section]" lines, then "Key=Value" lines). The file is read once, when first
// used; reads never fail: a missing or unreadable file reads as empty. Writes change the profile
// in memory only, and UpdateFile() then replaces the file once, atomically, keeping everything
// else in it byte for byte (comments, unknown keys, order, line ends, encodings).
class TIniFile {
public:
    explicit TIniFile(QString path);
    ~TIniFile();

    QString ReadString(const QString &section, const QString &key,
                       const QString &defaultValue) const;
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    void ReadSections(QStringList &sections) const;

    // A value that reads back as the file already has it changes nothing. Throws IniWriteError
    // for a name or value that would not read back as written, and when the file exists but could
    // not be read (it is never replaced then).
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);

    // Writes what changed since the file was read, all or nothing; with no change the disk is not
    // touched. Throws IniWriteError, the file left exactly as it was, when it cannot be written
    // or would grow past the size a profile may have.
    void UpdateFile();

private:
    IniProfile &Profile() const;

    QString m_path;
    mutable std::unique_ptr<IniProfile> m_profile; // read on first use
};

// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

// Raised when the default language file cannot be written.
class LanguageFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One interface text that a language section sets.
struct Caption {
    QString Key;              // e.g. "MainFm.N3.Caption"
    QString Text;             // the section's text, or the default less its trailing blanks
    bool IsSeparator = false; // menu separators are always "-", whatever the file says
};

// The longest text a caption keeps: a title, a menu item, a label or a message is a line or two,
// and a language file's megabyte of text would only stall the menu, the dialogs and the alert.
constexpr qsizetype CaptionLimit = 300;

// Where the default language file is carried inside the program; it reads like any file.
QString EmbeddedLanguagePath();

// Writes the embedded default to `path`, byte for byte and all or nothing, unless a file is already
// there (any file with bytes in it is never touched; an empty one is replaced). Throws
// LanguageFileError when it cannot be written, leaving no file.
void EnsureLanguageFile(const QString &path);

// The file the texts of `path` are read from before EnsureLanguageFile has run: `path` itself, or
// where there is none yet, the copy inside the program that it writes there.
QString LanguageFileToRead(const QString &path);

// The languages the file offers: its section names, in file order.
QStringList LanguageNames(const QString &path);

// A menu item of the main window as the language file knows it: its object name ("N3" reads
// "MainFm.N3.Caption") and the text shown when the file has none; a separator has none, and is
// "-" whatever the file says.
struct MenuCaptionKey {
    const char *Name;
    const char *Default;
};

// Every text of the section in the file's key order, the menu's (as the menu lists its items)
// after the main window's title, each with its default when missing.
QList<Caption> ReadCaptions(const QString &path, const QString &section,
                            const QList<MenuCaptionKey> &menu);

// SPDX-License-Identifier: MIT
#include "app/QtOwnTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

// Keeps at most one translator installed for Qt's own texts, replacing it when the requested
// locale's name differs from the last.
void SpeakQtsOwnTextsIn(const std::optional<QLocale> &language) {
    static QTranslator *translator = nullptr;
    static QString speaking; // the locale loaded: a show of the window asks again for the same
    const QString wanted = language ? language->name() : QString();
    if (wanted == speaking)
        return;
    // Recorded before loading, so a locale whose load fails is not tried again until another is
    // asked for.
    speaking = wanted;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    // Qt's source texts are English: removing the old translator is enough.
    if (!language || language->language() == QLocale::English)
        return;
    auto *loaded = new QTranslator;
    if (!loaded->load(*language, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return;
    }
    translator = loaded;
    QCoreApplication::installTranslator(translator);
}

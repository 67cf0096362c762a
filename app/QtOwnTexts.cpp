// SPDX-License-Identifier: MIT
#include "app/QtOwnTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

struct QtsOwnTexts {
    std::optional<QLocale> wanted; // the language chosen
    QString speaking;              // the name of the locale loaded, empty for none
    bool needed = false;           // a window showing Qt's words has been made
    QTranslator *translator = nullptr;
};

QtsOwnTexts &State() {
    static QtsOwnTexts state;
    return state;
}

// Loads the wanted language once something shows Qt's words; a show of the window asks again
// for the same, which changes nothing.
void Follow() {
    QtsOwnTexts &state = State();
    const QString wanted = state.wanted ? state.wanted->name() : QString();
    if (!state.needed || wanted == state.speaking)
        return;
    state.speaking = wanted;
    if (state.translator) {
        QCoreApplication::removeTranslator(state.translator);
        delete state.translator;
        state.translator = nullptr;
    }
    if (!state.wanted || state.wanted->language() == QLocale::English)
        return;
    auto *loaded = new QTranslator;
    if (!loaded->load(*state.wanted, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return;
    }
    state.translator = loaded;
    QCoreApplication::installTranslator(state.translator);
}

} // namespace

void SpeakQtsOwnTextsIn(const std::optional<QLocale> &language) {
    State().wanted = language;
    Follow();
}

void NeedQtsOwnTexts() {
    State().needed = true;
    Follow();
}

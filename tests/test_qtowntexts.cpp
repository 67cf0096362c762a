// SPDX-License-Identifier: MIT
// Qt's own words in the interface language, read with the first dialog rather than at start. A
// process of its own: the other language tests make dialogs, which read them.
#include "app/MainUt.h"
#include "dialogs/SetTimeUt.h"
#include "language/LanguageFile.h"
#include "program/Program.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString QtsCancel() {
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

} // namespace

class TestQtOwnTexts : public QObject {
    Q_OBJECT
private slots:
    void readWithTheFirstDialog();
};

void TestQtOwnTexts::readWithTheFirstDialog() {
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                       QStringLiteral("/qtbase_zh_CN.qm")))
        QSKIP("Qt's translations are not installed here (qt6-translations-l10n)");
    QTemporaryDir folder;
    EnsureLanguageFile(folder.filePath(QStringLiteral("language.ini")));
    Program program(folder.path());
    TMainFm &main = program.mainFm();
    main.FLanguage = QString::fromUtf8("简体中文");
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QCOMPARE(QtsCancel(), QStringLiteral("Cancel")); // nothing of Qt's read yet

    TSetTimeFm &setTime = program.setTimeFm();
    const QDialogButtonBox buttons(QDialogButtonBox::Cancel, &setTime);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("取消"));

    main.ApplyLanguage(QStringLiteral("English"));
    QCOMPARE(QtsCancel(), QStringLiteral("Cancel"));
    main.ApplyLanguage(QString::fromUtf8("简体中文"));
    QCOMPARE(QtsCancel(), QString::fromUtf8("取消"));
}

QTEST_MAIN(TestQtOwnTexts)
#include "test_qtowntexts.moc"

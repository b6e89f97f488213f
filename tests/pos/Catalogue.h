#pragma once

#include <QDir>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTranslator>

#include <memory>

namespace tendaro::testing {

// The till's catalogue of a language ("sw", "en"), compiled from its source
// by lrelease into the folder; empty when it could not be compiled.
inline QString compiledTillCatalogue(const QString &language, const QTemporaryDir &folder)
{
    QString lrelease = QDir(QLibraryInfo::path(QLibraryInfo::BinariesPath)).filePath(QStringLiteral("lrelease"));
    if (!QFile::exists(lrelease))
        lrelease = QStandardPaths::findExecutable(QStringLiteral("lrelease"));
    const QString source = QStringLiteral(TENDARO_SOURCE_DIR "/i18n/pos_%1.ts").arg(language);
    const QString compiled = folder.filePath(QStringLiteral("pos_%1.qm").arg(language));
    QProcess run;
    run.start(lrelease, {QStringLiteral("-silent"), source, QStringLiteral("-qm"), compiled});
    if (!run.waitForFinished(30000) || run.exitCode() != 0 || !QFile::exists(compiled))
        return {};
    return compiled;
}

// English plurals ("1 item", "3 items") come from the English catalogue, as
// in the program: installed for the test's life.
class EnglishPlurals
{
public:
    bool install()
    {
        const QString path = compiledTillCatalogue(QStringLiteral("en"), m_folder);
        return !path.isEmpty() && m_catalogue.load(path) && QCoreApplication::installTranslator(&m_catalogue);
    }

private:
    QTemporaryDir m_folder;
    QTranslator m_catalogue;
};

} // namespace tendaro::testing

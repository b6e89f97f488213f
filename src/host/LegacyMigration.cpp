/*
 * Renames directories and database files from a legacy name to the current one, one base folder at
 * a time. The directory goes first, because the files are then looked for under its current name.
 * A target that exists is left alone, so a repeated run only picks up what is still to be moved.
 */
#include "LegacyMigration.h"

#include "platform/KnownFolders.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace tendaro {

namespace {

std::filesystem::path toPath(const QString &path)
{
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdU16String());
}

// "Does not exist" means its file information cannot be read; a dangling link exists.
bool pathExists(const QString &path)
{
    // symlink_status looks at the link itself instead of following it, and the error code overload
    // reports failures without throwing.
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(toPath(path), ec);
    return !ec && status.type() != std::filesystem::file_type::not_found;
}

} // namespace

// Uses the system's own error text, which Qt's rename calls do not give.
bool LegacyMigration::renameOnDisk(const QString &from, const QString &to, QString *error)
{
    std::error_code ec;
    std::filesystem::rename(toPath(from), toPath(to), ec);
    if (!ec)
        return true;
    *error = QString::fromLocal8Bit(ec.message());
    return false;
}

LegacyMigration::LegacyMigration(QString legacyId, QString currentId, QString legacyDbFile, QString currentDbFile)
    : m_legacyId(std::move(legacyId)),
      m_currentId(std::move(currentId)),
      m_legacyDbFile(std::move(legacyDbFile)),
      m_currentDbFile(std::move(currentDbFile))
{
}

QStringList LegacyMigration::baseDirectories(const KnownFolders &folders)
{
    QStringList bases;
    for (const QString &base : {folders.roamingBase(), folders.localBase()}) {
        if (base.isEmpty())
            continue;
        // Cleaning makes spellings such as C:/x/ and C:/x equal, so the repeat is found.
        const QString clean = QDir::cleanPath(base);
        if (!bases.contains(clean))
            bases << clean;
    }
    return bases;
}

void LegacyMigration::run(const QStringList &baseDirs, const ErrorSink &errorLine) const
{
    for (const QString &base : baseDirs)
        migrateBase(base, errorLine);
}

void LegacyMigration::migrateBase(const QString &base, const ErrorSink &errorLine) const
{
    const QDir baseDir(base);
    const QString legacyDir = baseDir.filePath(m_legacyId);
    const QString currentDir = baseDir.filePath(m_currentId);

    // A directory that already exists under the current name wins: nothing is merged.
    if (QFileInfo(legacyDir).isDir() && !pathExists(currentDir)) {
        QString error;
        if (!m_rename(legacyDir, currentDir, &error)) {
            errorLine(QStringLiteral("could not move %1: %2").arg(QDir::toNativeSeparators(legacyDir), error));
            // The files are still in the legacy directory, so the file step is skipped for this
            // base; run() goes on with the next.
            return;
        }
    }

    const QDir current(currentDir);
    // SQLite finds its companion files by the database's name, so they must be renamed with it:
    // for a.db and b.db, a.db-wal becomes b.db-wal. The empty suffix is the database itself.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        const QString from = current.filePath(m_legacyDbFile + suffix);
        const QString to = current.filePath(m_currentDbFile + suffix);
        // Each file is judged by itself, and a failed rename is reported without stopping the
        // others.
        if (!QFileInfo(from).isFile() || pathExists(to))
            continue;
        QString error;
        if (!m_rename(from, to, &error))
            errorLine(QStringLiteral("could not rename %1: %2").arg(QDir::toNativeSeparators(from), error));
    }
}

} // namespace tendaro

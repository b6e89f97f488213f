#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tendaro {

class KnownFolders;

// Moves what the product left under its earlier name into the current places:
// the application directories under each base folder, then the database file
// and its companions. Problems are reported one line each and never stop the start.
class LegacyMigration
{
public:
    using ErrorSink = std::function<void(const QString &line)>;
    // Renames from to to; on failure returns false and sets the error text.
    using Renamer = std::function<bool(const QString &from, const QString &to, QString *error)>;

    LegacyMigration(QString legacyId, QString currentId, QString legacyDbFile, QString currentDbFile);

    // Roaming first, then local; missing ones dropped and a repeat handled once.
    static QStringList baseDirectories(const KnownFolders &folders);

    void run(const QStringList &baseDirs, const ErrorSink &errorLine) const;

    // The file system's rename unless replaced (tests provoke failures with it).
    void setRenamer(Renamer renamer) { m_rename = std::move(renamer); }
    static bool renameOnDisk(const QString &from, const QString &to, QString *error);

private:
    void migrateBase(const QString &base, const ErrorSink &errorLine) const;

    QString m_legacyId;
    QString m_currentId;
    QString m_legacyDbFile;
    QString m_currentDbFile;
    Renamer m_rename = &LegacyMigration::renameOnDisk;
};

} // namespace tendaro

/*
 * Runs LegacyMigration on real directory trees in temporary folders and compares what is on disk
 * with what is expected. makeTree writes a tree from a list of strings and readTree reads one back
 * in the same notation, so a scenario is just two lists. The migration works in two stages within
 * a base directory: the folder with the legacy name takes the current name, then the database file
 * and its companions inside are renamed. Two tests replace the renamer to refuse one path and
 * check that the remaining work still happens.
 */
#include "host/AppIdentity.h"
#include "host/LegacyMigration.h"
#include "platform/KnownFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;

namespace {

const QString kLegacy = identity::legacyApplicationId;
const QString kCurrent = identity::applicationId;

// Builds a tree from "path" or "path=content" entries; a trailing "/" makes a directory.
void makeTree(const QString &root, const QStringList &entries)
{
    for (const QString &entry : entries) {
        // The first "=" splits the entry and later ones stay in the content: "a=b=c" gives path
        // "a" and content "b=c". An entry without "=" gets the content "data".
        const QString path = entry.section(u'=', 0, 0);
        const QString content = entry.contains(u'=') ? entry.section(u'=', 1) : QStringLiteral("data");
        const QString full = QDir(root).filePath(path);
        if (path.endsWith(u'/')) {
            // A failing QVERIFY returns from makeTree alone; the calling test is marked as failed
            // but carries on.
            QVERIFY(QDir().mkpath(full));
            continue;
        }
        // QFile::open does not create missing folders, so the parents come first. This is why
        // entries may be listed in any order.
        QVERIFY(QDir().mkpath(QFileInfo(full).absolutePath()));
        QFile file(full);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    }
}

// Every file and directory under root as "path" (directories end in "/"), files with "=content".
QStringList readTree(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Relative paths keep the random name of the temporary directory out of the comparison.
        const QString rel = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            out << rel + u'/';
        } else {
            QFile file(path);
            (void)file.open(QIODevice::ReadOnly);
            out << rel + u'=' + QString::fromUtf8(file.readAll());
        }
    }
    // QDirIterator promises no order, so the list is sorted; expected lists must be sorted the
    // same way before comparing.
    out.sort();
    return out;
}

} // namespace

class tst_LegacyMigration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scenarios_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");

        // L and C are the legacy and current folders under roaming, LL and LC the same under
        // local. They end in a slash, so they also work alone as directory entries.
        const QString L = u"roaming/"_qs + kLegacy + u'/';
        const QString C = u"roaming/"_qs + kCurrent + u'/';
        const QString LL = u"local/"_qs + kLegacy + u'/';
        const QString LC = u"local/"_qs + kCurrent + u'/';

        // Parent folders such as "roaming/" appear only in the second list, because makeTree
        // creates them unasked while readTree reports every directory. Other files, like
        // notes.txt, move with the folder and keep their names.
        QTest::newRow("first start after the rename moves both folders and the database set")
            << QStringList{L + "vimaro.db=main", L + "vimaro.db-wal=wal", L + "notes.txt=n", LL + "settings.ini=s"}
            << QStringList{"local/", LC, LC + "settings.ini=s", "roaming/", C, C + "notes.txt=n",
                           C + "tendaro.db=main", C + "tendaro.db-wal=wal"};

        // SQLite finds these companions by adding the suffix to the database's own name, so they
        // have to take the new name along with it.
        QTest::newRow("all four companions move")
            << QStringList{L + "vimaro.db=a", L + "vimaro.db-wal=b", L + "vimaro.db-shm=c", L + "vimaro.db-journal=d"}
            << QStringList{"roaming/", C, C + "tendaro.db=a", C + "tendaro.db-journal=d", C + "tendaro.db-shm=c",
                           C + "tendaro.db-wal=b"};

        // The two stages are independent. The folder move is skipped because the target exists,
        // yet vimaro.db inside the current folder is still renamed.
        QTest::newRow("existing current folder wins; legacy folder untouched")
            << QStringList{L + "vimaro.db=old", C + "vimaro.db=inside"}
            << QStringList{"roaming/", C, C + "tendaro.db=inside", L, L + "vimaro.db=old"};

        QTest::newRow("a file under the new name is never overwritten")
            << QStringList{C + "vimaro.db=legacy", C + "tendaro.db=current", C + "vimaro.db-wal=w"}
            << QStringList{"roaming/", C, C + "tendaro.db=current", C + "tendaro.db-wal=w", C + "vimaro.db=legacy"};

        // A directory bearing the database's name is not renamed, though it still travels with the
        // folder around it.
        QTest::newRow("a folder called vimaro.db stays as it is")
            << QStringList{L + "vimaro.db/", L + "vimaro.db-wal=w"}
            << QStringList{"roaming/", C, C + "tendaro.db-wal=w", C + "vimaro.db/"};

        // The legacy name must belong to a directory to be moved. Here it is a plain file, so no
        // current folder appears either.
        QTest::newRow("a legacy file instead of a folder is left alone")
            << QStringList{"roaming/" + kLegacy + "=not a folder"}
            << QStringList{"roaming/", "roaming/" + kLegacy + "=not a folder"};

        QTest::newRow("later starts find nothing to do")
            << QStringList{C + "tendaro.db=main", LC + "settings.ini=s"}
            << QStringList{"local/", LC, LC + "settings.ini=s", "roaming/", C, C + "tendaro.db=main"};
    }

    void scenarios()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        // The rows are written in reading order, while readTree returns a sorted list.
        after.sort();
        QTemporaryDir dir;
        makeTree(dir.path(), before);

        QStringList errors;
        const FixedKnownFolders folders(dir.filePath(QStringLiteral("roaming")), dir.filePath(QStringLiteral("local")));
        const LegacyMigration migration(kLegacy, kCurrent, identity::legacyDatabaseFile, identity::databaseFile);
        migration.run(LegacyMigration::baseDirectories(folders), [&errors](const QString &l) { errors << l; });

        // Leaving something alone, because its target exists or it is the wrong kind of entry, is
        // not reported as an error.
        QCOMPARE(errors, QStringList());
        QCOMPARE(readTree(dir.path()), after);

        // Running again changes nothing.
        migration.run(LegacyMigration::baseDirectories(folders), [&errors](const QString &l) { errors << l; });
        // This covers rows that leave legacy items behind as well: the second pass meets the same
        // obstacle and must skip them again.
        QCOMPARE(readTree(dir.path()), after);
    }

    void baseDirectories_data()
    {
        QTest::addColumn<QString>("roaming");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("both") << "/r" << "/l" << QStringList{"/r", "/l"};
        // The paths differ only in the trailing slash, so they must be normalised before being
        // compared. Otherwise one folder would be handled twice.
        QTest::newRow("same folder handled once") << "/a/support" << "/a/support/" << QStringList{"/a/support"};
        QTest::newRow("missing roaming skipped") << "" << "/l" << QStringList{"/l"};
        QTest::newRow("none") << "" << "" << QStringList{};
    }

    void baseDirectories()
    {
        QFETCH(QString, roaming);
        QFETCH(QString, local);
        QFETCH(QStringList, expected);
        QCOMPARE(LegacyMigration::baseDirectories(FixedKnownFolders(roaming, local)), expected);
    }

    void failedMoveSkipsThatFolderOnly()
    {
        QTemporaryDir dir;
        const QString roaming = dir.filePath(QStringLiteral("roaming"));
        const QString local = dir.filePath(QStringLiteral("local"));
        // The "-placeholder" folder merely starts with the current name. It must not count as an
        // existing current folder, or the move would be skipped and no error reported.
        makeTree(dir.path(), {"roaming/" + kLegacy + "/vimaro.db=r", "local/" + kLegacy + "/settings.ini=s",
                              "roaming/" + kCurrent + "-placeholder/"});

        LegacyMigration migration(kLegacy, kCurrent, identity::legacyDatabaseFile, identity::databaseFile);
        const QString refused = QDir(roaming).filePath(kLegacy);
        // A renamer returns false and fills *error on failure; that text ends up after the colon
        // in the reported line. Other paths go to the real rename, so their results can be checked
        // on disk.
        migration.setRenamer([refused](const QString &from, const QString &to, QString *error) {
            if (from == refused) {
                *error = QStringLiteral("Permission denied");
                return false;
            }
            return LegacyMigration::renameOnDisk(from, to, error);
        });
        QStringList errors;
        migration.run({roaming, local}, [&errors](const QString &l) { errors << l; });

        // Exactly one line is expected: after the refused move, nothing further is reported for
        // the roaming folder.
        QCOMPARE(errors, QStringList{"could not move " + QDir::toNativeSeparators(refused) + ": Permission denied"});
        QVERIFY(QFileInfo::exists(QDir(refused).filePath(QStringLiteral("vimaro.db"))));
        // local comes second in the list given to run(), so its move shows that the loop went on
        // after the failure.
        QVERIFY(QFileInfo::exists(QDir(local).filePath(kCurrent + "/settings.ini")));
    }

    void failedRenameGoesOnWithNextSuffix()
    {
        QTemporaryDir dir;
        const QString C = dir.filePath(kCurrent);
        // The tree starts out under the current name, so there is no folder to move and the
        // renamer is called for database files alone.
        makeTree(dir.path(), {kCurrent + "/vimaro.db=a", kCurrent + "/vimaro.db-wal=b", kCurrent + "/vimaro.db-shm=c"});

        LegacyMigration migration(kLegacy, kCurrent, identity::legacyDatabaseFile, identity::databaseFile);
        migration.setRenamer([](const QString &from, const QString &to, QString *error) {
            if (from.endsWith(QStringLiteral("-wal"))) {
                *error = QStringLiteral("Device or resource busy");
                return false;
            }
            return LegacyMigration::renameOnDisk(from, to, error);
        });
        QStringList errors;
        migration.run({dir.path()}, [&errors](const QString &l) { errors << l; });

        const QString wal = QDir::toNativeSeparators(QDir(C).filePath(QStringLiteral("vimaro.db-wal")));
        // The message names the source path in native form. A failed file says "could not rename",
        // a failed folder "could not move".
        QCOMPARE(errors, QStringList{"could not rename " + wal + ": Device or resource busy"});
        // The refused file keeps its old name and content, while the database and its -shm file
        // are renamed.
        QStringList expected{"tendaro.db=a", "tendaro.db-shm=c", "vimaro.db-wal=b"};
        expected.sort();
        QCOMPARE(readTree(C), expected);
    }

    void systemFoldersFollowXdg()
    {
#if defined(Q_OS_LINUX)
        qputenv("XDG_CONFIG_HOME", "/tmp/xdg-config");
        // The XDG rules accept absolute paths only, so this value is ignored and localBase() falls
        // back to .local/share in the home folder.
        qputenv("XDG_DATA_HOME", "relative/is/ignored");
        const SystemKnownFolders folders;
        QCOMPARE(folders.roamingBase(), QStringLiteral("/tmp/xdg-config"));
        QCOMPARE(folders.localBase(), QDir::homePath() + QStringLiteral("/.local/share"));
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        // The same object now gives a different answer, so roamingBase() must read the environment
        // when called, not once at construction.
        QCOMPARE(folders.roamingBase(), QDir::homePath() + QStringLiteral("/.config"));
#else
        QSKIP("XDG folders are a Linux rule");
#endif
    }
};

QTEST_GUILESS_MAIN(tst_LegacyMigration)
#include "tst_LegacyMigration.moc"

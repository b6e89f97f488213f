/*
 * Gives each input files of its own and turns a failed setup step into an abort. finding() never
 * returns, so a caller of freshFolder() or copyOf() gets neither an invalid folder nor an
 * incomplete copy.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace tendaro::fuzz {

namespace {

QString scratchRoot()
{
    // Worked out on the first call and kept, so later changes to the variable have no effect. A
    // chosen folder is taken unchecked; a bad one shows up in freshFolder().
    static const QString root = [] {
        const QString chosen = qEnvironmentVariable("TENDARO_FUZZ_TMPDIR");
        if (!chosen.isEmpty())
            return chosen;
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        return shm.isDir() && shm.isWritable() ? shm.absoluteFilePath() : QDir::tempPath();
    }();
    return root;
}

} // namespace

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps referring to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "tendaro-fuzz";
    static char *argv[] = {name, nullptr};
    // Kept for the whole process, like the one of a real program.
    static QCoreApplication *application = new QCoreApplication(argc, argv);
    Q_UNUSED(application);
}

std::unique_ptr<QTemporaryDir> freshFolder()
{
    auto folder = std::make_unique<QTemporaryDir>(QDir(scratchRoot()).filePath(QStringLiteral("tendaro-fuzz-XXXXXX")));
    if (!folder->isValid())
        finding(QStringLiteral("no temporary folder under %1").arg(scratchRoot()));
    return folder;
}

std::unique_ptr<QTemporaryDir> copyOf(const QString &from)
{
    auto folder = freshFolder();
    const QDir source(from);
    // Top-level files only, hidden ones included; subfolders are not copied.
    for (const QString &name : source.entryList(QDir::Files | QDir::Hidden)) {
        if (!QFile::copy(source.filePath(name), QDir(folder->path()).filePath(name)))
            finding(QStringLiteral("could not copy %1").arg(source.filePath(name)));
    }
    return folder;
}

void finding(const QString &what)
{
    std::fprintf(stderr, "finding: %s\n", qPrintable(what));
    // abort() need not flush streams, so the message goes out first.
    std::fflush(stderr);
    std::abort();
}

} // namespace tendaro::fuzz

/*
 * Finds the per-user base folders, with one platform branch chosen at compile time. Windows asks
 * the shell for its known folders, macOS appends a fixed path to the home folder, and other
 * systems follow the XDG variables. Paths are returned with forward slashes, and the folders are
 * not created here.
 */
#include "KnownFolders.h"

#include <QDir>

#if defined(Q_OS_WIN)
#include <qt_windows.h>
#include <shlobj.h>
#else
#include <QtGlobal>
#endif

namespace tendaro {

namespace {

#if defined(Q_OS_WIN)
QString knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    QString result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        result = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    // The shell allocates the buffer and the caller must free it, also after a failed call;
    // freeing null does nothing. On failure the result stays empty.
    CoTaskMemFree(path);
    return result;
}
#elif !defined(Q_OS_MACOS)
// The XDG rule: the variable when it holds an absolute path, else the default under home.
QString xdgFolder(const char *variable, const QString &fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    const QString home = QDir::homePath();
    // Without this check an empty home would turn ".config" into "/.config" at the file system
    // root.
    if (home.isEmpty())
        return {};
    return QDir::cleanPath(home + u'/' + fallbackUnderHome);
}
#endif

} // namespace

QString SystemKnownFolders::roamingBase() const
{
#if defined(Q_OS_WIN)
    return knownFolder(FOLDERID_RoamingAppData);
#elif defined(Q_OS_MACOS)
    return QDir::homePath() + QStringLiteral("/Library/Application Support");
#else
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
#endif
}

QString SystemKnownFolders::localBase() const
{
#if defined(Q_OS_WIN)
    return knownFolder(FOLDERID_LocalAppData);
#elif defined(Q_OS_MACOS)
    return QDir::homePath() + QStringLiteral("/Library/Application Support");
#else
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
#endif
}

} // namespace tendaro

#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace tendaro {

class KnownFolders;

struct WindowConfig
{
    QString label;
    QString title;
    QSize size;
    QSize minimumSize;
    // Maximised on small screens, else where the user left it last time;
    // off for pictures and tests, which want the size above.
    bool fitToScreen = false;
};

// Everything the host decides before it opens the window.
struct HostConfig
{
    QString productName;
    QString version;
    QString identifier;
    WindowConfig window;
    QUrl entry;              // the entry view compiled into the program
    QStringList permissions; // host commands the views may call
    QString configDir;       // roaming app directory: the database lives here
    QString localDataDir;    // local app directory: the settings file lives here
    QString settingsPath;
};

// Throws std::runtime_error when a required folder is missing.
HostConfig buildHostConfig(const KnownFolders &folders);

// Runs build on a helper thread with the given stack and waits for it; any
// failure comes back as the error text.
struct HostConfigResult
{
    std::optional<HostConfig> config;
    QString error;
};
HostConfigResult buildOnHelperThread(const std::function<HostConfig()> &build, uint stackBytes = 8u * 1024u * 1024u);

} // namespace tendaro

#pragma once

#include "HostConfig.h"

#include <QString>

#include <optional>

namespace tendaro {

class KnownFolders;

// What every program of ours does before its window: a line on standard
// error (there is no window yet to show it), and the host's configuration.

void printStartupLine(const QString &line);

// Built on a helper thread with a large stack; on failure the reason is
// printed and there is no configuration.
std::optional<HostConfig> startupConfig(const KnownFolders &folders);

// The application's name and version, once the application exists.
void nameApplication();

} // namespace tendaro

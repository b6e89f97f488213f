#pragma once

#include <QString>

namespace tendaro {

class KeyValueSettings;

// Renames settings kept under the earlier product prefix. Never fails the start.
void migrateSettingsKeys(KeyValueSettings &settings,
                         const QString &legacyPrefix = QStringLiteral("vimaro"),
                         const QString &currentPrefix = QStringLiteral("tendaro"));

} // namespace tendaro

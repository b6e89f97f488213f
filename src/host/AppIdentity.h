#pragma once

#include <QString>

namespace tendaro::identity {

inline const QString productName = QStringLiteral("Tendaro");
inline const QString version = QStringLiteral("0.1.0");
inline const QString description = QStringLiteral("Tendaro shop terminal");
inline const QString packageName = QStringLiteral("tendaro-terminal");
inline const QString applicationId = QStringLiteral("ke.co.tendaro.terminal");
// The identifier the product had under its earlier name; data under it is moved once.
inline const QString legacyApplicationId = QStringLiteral("ke.co.vimaro.terminal");

inline const QString databaseFile = QStringLiteral("tendaro.db");
inline const QString legacyDatabaseFile = QStringLiteral("vimaro.db");
inline const QString databaseAddress = QStringLiteral("sqlite:tendaro.db");

inline const QString settingsFile = QStringLiteral("settings.ini");

} // namespace tendaro::identity

#pragma once

#include <QJsonValue>
#include <QStringList>

namespace tendaro {

// Permission keys from a server list: text entries as they are, objects by
// their code, else name, else key, else permission; empty ones dropped.
QStringList permissionKeysFromJson(const QJsonValue &source);

} // namespace tendaro

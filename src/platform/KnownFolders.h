#pragma once

#include <QString>

namespace tendaro {

// The per-user base folders the operating system offers: roaming application
// data and local application data. An empty text means the system has none.
class KnownFolders
{
public:
    virtual ~KnownFolders() = default;
    virtual QString roamingBase() const = 0;
    virtual QString localBase() const = 0;
};

// Windows: the RoamingAppData and LocalAppData known folders.
// Linux and other Unix: $XDG_CONFIG_HOME (~/.config) and $XDG_DATA_HOME (~/.local/share).
// macOS: ~/Library/Application Support for both.
class SystemKnownFolders final : public KnownFolders
{
public:
    QString roamingBase() const override;
    QString localBase() const override;
};

class FixedKnownFolders final : public KnownFolders
{
public:
    FixedKnownFolders(QString roaming, QString local) : m_roaming(std::move(roaming)), m_local(std::move(local)) {}
    QString roamingBase() const override { return m_roaming; }
    QString localBase() const override { return m_local; }

private:
    QString m_roaming;
    QString m_local;
};

} // namespace tendaro

#pragma once

#include <QObject>

namespace tendaro {

// The operating system's "is there a network" flag. It is a hint only: a
// reachable network does not prove the service answers.
class NetworkState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool online READ isOnline NOTIFY onlineChanged)

public:
    using QObject::QObject;
    virtual bool isOnline() const = 0;

Q_SIGNALS:
    void onlineChanged(bool online);
};

// Backed by QNetworkInformation when a reachability backend loads; otherwise
// it assumes online so requests are tried and fail on their own.
class SystemNetworkState final : public NetworkState
{
    Q_OBJECT

public:
    explicit SystemNetworkState(QObject *parent = nullptr);
    bool isOnline() const override { return m_online; }

private:
    bool m_online = true;
};

// Driven by hand: tests, and hosts without a backend.
class ManualNetworkState final : public NetworkState
{
    Q_OBJECT

public:
    explicit ManualNetworkState(bool online = true, QObject *parent = nullptr) : NetworkState(parent), m_online(online) {}
    bool isOnline() const override { return m_online; }
    void setOnline(bool online)
    {
        if (online == m_online)
            return;
        m_online = online;
        Q_EMIT onlineChanged(online);
    }

private:
    bool m_online;
};

} // namespace tendaro

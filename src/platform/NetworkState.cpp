/*
 * Turns Qt's reachability levels into one online flag and signals only when that flag flips.
 */
#include "NetworkState.h"

#include <QNetworkInformation>

namespace tendaro {

namespace {
bool reachable(QNetworkInformation::Reachability r)
{
    // Unknown counts as online: we would rather try and fail than refuse to try.
    return r != QNetworkInformation::Reachability::Disconnected;
}
} // namespace

SystemNetworkState::SystemNetworkState(QObject *parent) : NetworkState(parent)
{
    // The instance is null until a backend is loaded, and one loaded elsewhere is reused. If none
    // loads, m_online keeps its initial true.
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return;
    m_online = reachable(info->reachability());
    connect(info, &QNetworkInformation::reachabilityChanged, this, [this](QNetworkInformation::Reachability r) {
        const bool online = reachable(r);
        // Several levels map to the same flag: going from Local to Online changes nothing here.
        if (online == m_online)
            return;
        m_online = online;
        Q_EMIT onlineChanged(online);
    });
}

} // namespace tendaro

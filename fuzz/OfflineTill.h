#pragma once

#include "FuzzSupport.h"
#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/Clock.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "store/LocalShopStore.h"

#include <functional>

namespace tendaro::fuzz {

// What a till's store stands on, offline with business b1 chosen (the server
// is never asked), and a till database made once by `prepare` that every
// input gets a copy of. Identifiers count from 1 again for every input.
struct OfflineTill
{
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session{settings, secrets};
    ApiClient client{session, QUrl(QStringLiteral("http://127.0.0.1:9/api/v1"))};
    ApiCatalogue api{client};
    ManualNetworkState network{false};
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::UTC)};
    SequenceUuidSource uuids;
    SequenceUuidSource preparedUuids;
    std::unique_ptr<QTemporaryDir> prepared = freshFolder();

    explicit OfflineTill(const std::function<void(OfflineTill &, SqlBridge &, const QString &address)> &prepare = {})
    {
        Clock::setInstance(&clock);
        UuidSource::setInstance(&uuids);
        session.setCurrentBusinessId(QStringLiteral("b1"));
        SqlBridge bridge(prepared->path());
        const QString address = LocalShopStore::openDatabase(bridge);
        if (prepare)
            prepare(*this, bridge, address);
        preparedUuids = uuids;
    }

    // A copy of the prepared database for one input.
    std::unique_ptr<QTemporaryDir> freshCopy()
    {
        uuids = preparedUuids;
        return copyOf(prepared->path());
    }
};

} // namespace tendaro::fuzz

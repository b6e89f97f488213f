/*
 * Bundles what one till needs to run against a service within a single test process, so that
 * several tills can share a business while each keeps its own database file. Construction signs
 * the session in and opens the store; after that a test sells, syncs and compares what the tills
 * list. The helpers block by driving store tasks through run, so they are called from plain test
 * code, not awaited. Records are matched by client_local_id, which stays the same across tills,
 * while id can be the server's.
 */
#pragma once

// One till of a business: its own SQLite store, outbox and sync, signed in
// with a given token, talking to the service at a given address.
#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "records/Error.h"
#include "store/LocalShopStore.h"
#include "support/RunTask.h"

#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>

namespace tendaro::testing {

struct Till
{
    // Declared first so that it is destroyed last: the folder is removed only after the store and
    // the bridge using it are gone.
    QTemporaryDir dir;
    SqlBridge bridge {dir.path()};
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session {settings, secrets};
    ApiClient client;
    ApiCatalogue api {client};
    ManualNetworkState network {true};
    QString address;
    std::unique_ptr<LocalShopStore> owned;
    // Points into owned and is valid only as long as that store is; replacing owned means setting
    // this again.
    LocalShopStore *store = nullptr;

    Till(const QUrl &base, const QString &token, const QString &business, int timeoutMs)
        : client(session, base)
    {
        client.setTransferTimeouts(timeoutMs, timeoutMs);
        session.setAccessToken(token);
        session.setCurrentBusinessId(business);
        // The store is built on this address, so the database has to be opened first.
        address = LocalShopStore::openDatabase(bridge);
        owned = std::make_unique<LocalShopStore>(bridge, address, api, network);
        store = owned.get();
    }
    QList<QVariantMap> sql(const QString &statement, const QVariantList &params = {})
    {
        return bridge.select(address, statement, params);
    }
    int waiting() { return run(store->pendingCount()); }
    // Empty when the run went through, else what it failed with.
    QString trySync()
    {
        try {
            run(store->sync(), 20000);
            return {};
        } catch (const std::exception &error) {
            // A sync that outlasts the 20 seconds is reported here too, since run throws a
            // std::exception for it.
            return errorText(error);
        }
    }
    std::optional<Product> product(const QString &key)
    {
        for (const Product &p : run(store->listProducts({})).rows) {
            if (p.client_local_id == key)
                return p;
        }
        return std::nullopt;
    }
    std::optional<Sale> sale(const QString &key)
    {
        for (const Sale &s : run(store->listSales({})).rows) {
            if (s.client_local_id == key)
                return s;
        }
        return std::nullopt;
    }
    bool hasExpense(const QString &key)
    {
        const QList<Expense> rows = run(store->listExpenses({})).rows;
        return std::any_of(rows.begin(), rows.end(), [&](const Expense &e) { return e.client_local_id == key; });
    }
    // What the till lists, by key, read once for checks over many records.
    struct Lists
    {
        QHash<QString, Sale> sales;
        QHash<QString, Product> products;
        QSet<QString> expenses;
    };
    Lists lists()
    {
        Lists lists;
        for (const Sale &s : run(store->listSales({})).rows)
            lists.sales.insert(s.client_local_id, s);
        // Inserting replaces an earlier entry, so if two rows shared a key the last would be kept,
        // whereas product() returns the first.
        for (const Product &p : run(store->listProducts({})).rows)
            lists.products.insert(p.client_local_id, p);
        for (const Expense &e : run(store->listExpenses({})).rows)
            lists.expenses.insert(e.client_local_id);
        return lists;
    }
    // Records the sale at the price held in the given product, without calling sync; use trySync
    // to send it.
    Sale sell(const Product &product, double quantity)
    {
        SaleInput input;
        input.items = {SaleItem {product.id, product.client_local_id, product.name, quantity, product.price}};
        input.payment_method = QStringLiteral("cash");
        return run(store->createSale(input));
    }
};

} // namespace tendaro::testing

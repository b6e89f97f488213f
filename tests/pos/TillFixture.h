#pragma once

// A till over a real local database in a temporary folder, offline (so no
// shift is needed), with business b1 chosen, products on its shelves and
// receipts printed to PDF files.

#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/Clock.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "pos/ReceiptPrinter.h"
#include "pos/TillModel.h"
#include "store/LocalShopStore.h"
#include "support/RunTask.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tendaro::testing {

struct TillFixture
{
    QTemporaryDir dir;
    SqlBridge bridge{dir.path()};
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session{settings, secrets};
    ApiClient client{session, QUrl(QStringLiteral("http://127.0.0.1:9/api/v1"))};
    ApiCatalogue api{client};
    ManualNetworkState network{false};
    QString address;
    std::unique_ptr<LocalShopStore> store;
    PdfReceiptPrinter *printer = nullptr;
    std::unique_ptr<TillModel> till;

    TillFixture()
    {
        session.setCurrentBusinessId(QStringLiteral("b1"));
        address = LocalShopStore::openDatabase(bridge);
        store = std::make_unique<LocalShopStore>(bridge, address, api, network);
    }
    ~TillFixture()
    {
        till.reset();
        store.reset();
    }

    Product product(const QString &name, const QString &price, double stock = 10, const QJsonObject &more = {})
    {
        QJsonObject input = more;
        input.insert("name", name);
        input.insert("price", price);
        input.insert("stock_qty", stock);
        return run(store->createProduct(input));
    }

    // Opens the till over the store. The stores here answer at once, so the
    // product list and the shift check (offline) are in when it returns.
    TillModel &open(ShopStore *over = nullptr)
    {
        till = std::make_unique<TillModel>();
        auto pdf = std::make_unique<PdfReceiptPrinter>(dir.filePath(QStringLiteral("receipts")));
        printer = pdf.get();
        till->setPrinter(std::move(pdf));
        till->setSettings(&settings);
        till->setLookupDelay(0);
        Business business;
        business.id = QStringLiteral("b1");
        business.name = QStringLiteral("Duka la Mama");
        business.phone_number = QStringLiteral("0711000000");
        till->setBusiness(business, business.id);
        User cashier;
        cashier.full_name = QStringLiteral("Amina Wanjiku");
        till->setCashier(cashier);
        till->setStore(over ? over : store.get());
        till->open();
        return *till;
    }

    // Types as a keyboard does: one character at a time.
    void type(const QString &text)
    {
        for (const QChar c : text)
            till->search()->setSearchText(till->search()->searchText() + c);
    }
    // Waits out the lookup's quiet time and its answer.
    void settleSearch() { QTRY_VERIFY(!till->search()->lookupLoading()); }

    QList<QVariantMap> sql(const QString &statement, const QVariantList &params = {})
    {
        return bridge.select(address, statement, params);
    }
    double stockOf(const QString &key)
    {
        return sql("SELECT stock_qty FROM products WHERE client_local_id = $1", {key}).value(0).value("stock_qty").toDouble();
    }
    QJsonObject queuedSale(int index = 0)
    {
        const QList<QVariantMap> rows = sql("SELECT payload_json FROM outbox WHERE entity = 'sale' ORDER BY id");
        return QJsonDocument::fromJson(rows.value(index).value("payload_json").toString().toUtf8()).object();
    }
};

} // namespace tendaro::testing

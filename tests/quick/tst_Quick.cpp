// Qt Quick tests of the shared table and the pickers, in the real views
// with the application's theme and shell, over a store held in memory.

#include "host/AppContext.h"
#include "host/ArtImageProvider.h"
#include "host/HostConfig.h"
#include "host/WindowHost.h"
#include "platform/KnownFolders.h"
#include "platform/NetworkState.h"
#include "platform/SqlBridge.h"
#include "records/ListHelpers.h"
#include "support/StubShopStore.h"

#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(TendaroPlugin)
Q_IMPORT_QML_PLUGIN(Tendaro_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Tendaro_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tendaro_TablesPlugin)
Q_IMPORT_QML_PLUGIN(Tendaro_PosPlugin)

using namespace tendaro;

namespace {

// Sixty products and three customers, answered at once.
class MemoryStore final : public testing::StubShopStore
{
public:
    MemoryStore()
    {
        // Names are padded to two digits so that sorting them as text gives number order: "Product
        // 02" comes before "Product 10". Ids are not padded, and the price is ten times the
        // number, so p7 is "Product 07" at "70.00".
        for (int i = 1; i <= 60; ++i) {
            Product product;
            product.id = QStringLiteral("p%1").arg(i);
            product.name = QStringLiteral("Product %1").arg(i, 2, 10, QLatin1Char('0'));
            product.price = QString::number(i * 10) + QStringLiteral(".00");
            m_products << product;
        }
        for (const char *name : {"Mama Njeri", "Maina Kamau", "Otieno"}) {
            Customer customer;
            // The id comes from the name: "Mama Njeri" becomes "mama-njeri".
            customer.id = QString::fromLatin1(name).toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
            customer.name = QString::fromLatin1(name);
            customer.phone = QStringLiteral("0700000000");
            m_customers << customer;
        }
    }

    QCoro::Task<Page<Product>> listProducts(ListQuery query) override
    {
        // Name is the one sort key offered here. A test that sorts by another column needs its key
        // added to this table.
        const SortKeys<Product> keys{{"name", [](const Product &p) { return QVariant(p.name); }}};
        co_return queryRows(m_products, query, [](const Product &p) { return p.name; }, keys);
    }

    QCoro::Task<QList<Customer>> lookupCustomers(QString text, LookupOptions options) override
    {
        co_return lookupRows(
            m_customers, text, [](const Customer &c) { return c.name; },
            [](const Customer &c) { return c.name + u' ' + c.phone; }, options.limit);
    }

private:
    QList<Product> m_products;
    QList<Customer> m_customers;
};

} // namespace

class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable()
    {
        // Both folders lie in the temporary directory, so a run does not touch the user's own
        // settings. The directory is removed with this object.
        const HostConfig config = buildHostConfig(
            FixedKnownFolders(m_dir.filePath(QStringLiteral("roaming")), m_dir.filePath(QStringLiteral("local"))));
        // The context takes a reference to the bridge, so the bridge must exist first.
        m_bridge = std::make_unique<SqlBridge>(config.configDir);
        m_context = std::make_unique<AppContext>(config, *m_bridge, true, nullptr, std::make_unique<ManualNetworkState>(true));
        WindowHost::loadEmbeddedFonts();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The engine takes ownership of the provider. Qt Quick Test calls this slot for each QML
        // test file, so each engine needs a new one.
        engine->addImageProvider(QStringLiteral("art"), new ArtImageProvider);
        qmlRegisterSingletonInstance("TendaroTest", 1, 0, "TestStore", &m_store);
    }

    void cleanupTestCase()
    {
        // Reverse order of creation, and done here while the application object still exists.
        m_context.reset();
        m_bridge.reset();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SqlBridge> m_bridge;
    std::unique_ptr<AppContext> m_context;
    MemoryStore m_store;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_Quick, Setup)

#include "tst_Quick.moc"

#include "E2eApp.h"
#include "platform/Clock.h"
#include "records/Locales.h"
#include "session/LegalAcceptance.h"
#include "shell/LocaleProvider.h"
#include "shell/SaveDialog.h"
#include "store/LocalShopStore.h"
#include "store/ShopProvider.h"
#include "support/RunTask.h"
#include "support/TsCatalogue.h"
#include "syncview/SyncModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace tendaro;
using tendaro::testing::E2eApp;
using tendaro::testing::run;

namespace {

// Answers the save dialog with a path chosen beforehand.
class ChosenPath final : public SaveDialog
{
public:
    explicit ChosenPath(QString path) : m_path(std::move(path)) {}
    QString proposed;
    QCoro::Task<QString> choosePath(QString fileName, QString) override
    {
        proposed = fileName;
        QString path = m_path;
        co_return path;
    }

private:
    QString m_path;
};

// The demo owner signed in, with the documents accepted.
bool signedIn(E2eApp &e2e)
{
    e2e.seedDemo();
    if (!e2e.start() || !e2e.signIn())
        return false;
    return e2e.acceptLegal();
}

} // namespace

class tst_E2eSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { tendaro::testing::installEnglishPlurals(); }
    void theBannerWritesTheLastSyncInTheChosenLanguage()
    {
        E2eApp e2e;
        QVERIFY(signedIn(e2e));
        ShopProvider &shop = e2e.context().shop();
        QTRY_VERIFY_WITH_TIMEOUT(shop.status() == QLatin1String("idle") && shop.lastSyncedAt(), 10000);
        e2e.router().navigate(QStringLiteral("/stock/products"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/stock/products")));
        QQuickItem *banner = e2e.waitFor(QStringLiteral("syncBannerText"));
        QVERIFY(banner);
        const QDateTime synced = QDateTime::fromString(*shop.lastSyncedAt(), Qt::ISODateWithMs);
        QCOMPARE(banner->property("text").toString(), QStringLiteral("Synced ") + dateTimeText(synced));

        e2e.context().locale().updateLocale(QStringLiteral("ar"));
        QCOMPARE(banner->property("text").toString(), QStringLiteral("Synced ") + dateTimeText(synced, arabicLocale()));
        const QString year = arabicLocale().toString(synced.toLocalTime().date(), QStringLiteral("yyyy"));
        QVERIFY(banner->property("text").toString().contains(year));
    }

    void aRefusedChangeIsFoundFromTheBannerAndSetAside()
    {
        E2eApp e2e;
        QVERIFY(signedIn(e2e));
        ShopProvider &shop = e2e.context().shop();
        auto *store = qobject_cast<LocalShopStore *>(shop.store());
        QVERIFY(store);
        QTRY_VERIFY_WITH_TIMEOUT(shop.status() == QLatin1String("idle"), 10000);

        // Made two hours ago with a price the server will not take, and a
        // change behind it that the server would.
        const QDateTime made = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600);
        FixedClock earlier(made);
        Clock::setInstance(&earlier);
        store->enqueue(QStringLiteral("product"), QStringLiteral("create"), QStringLiteral("prod-maziwa"),
                       {{QStringLiteral("client_local_id"), QStringLiteral("prod-maziwa")},
                        {QStringLiteral("name"), QStringLiteral("Maziwa Lala 500ml")},
                        {QStringLiteral("price"), QStringLiteral("65/=")}});
        Clock::setInstance(nullptr);
        run(store->createCustomer({{QStringLiteral("name"), QStringLiteral("Njeri Wambui")}}));
        shop.syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(shop.status() == QLatin1String("error"), 10000);

        // The banner says how long, and leads to the queue (from a back-office
        // screen: the till's shift gate would take the click).
        e2e.router().navigate(QStringLiteral("/stock/products"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/stock/products")));
        QTRY_VERIFY_WITH_TIMEOUT(e2e.item(QStringLiteral("shiftGate")) == nullptr, 5000);
        QQuickItem *link = e2e.waitFor(QStringLiteral("syncWaitingLink"));
        QVERIFY(link);
        // Two hours back may be yesterday: then the line gives the date too.
        const bool today = made.toLocalTime().date() == QDateTime::currentDateTime().date();
        const QString since = made.toLocalTime().toString(today ? QStringLiteral("HH:mm") : QStringLiteral("dd/MM/yyyy HH:mm"));
        QCOMPARE(link->property("text").toString(), QStringLiteral("2 changes waiting since %1 — open Sync").arg(since));
        e2e.click(link);
        QVERIFY(e2e.waitForPath(QStringLiteral("/admin/sync")));

        // The refused change first, with what the server said; the one behind it has no button.
        QVERIFY(e2e.waitFor(QStringLiteral("waitingChange:1")));
        QQuickItem *head = e2e.item(QStringLiteral("waitingChange:0"));
        QVERIFY(head);
        QVERIFY(head->property("change").toMap().value(QStringLiteral("record")).toString() == QLatin1String("Maziwa Lala 500ml"));
        QVERIFY(head->property("change").toMap().value(QStringLiteral("error")).toString().size() > 0);
        QCOMPARE(head->property("action").toInt(), int(SyncModel::SetAside));
        QCOMPARE(e2e.item(QStringLiteral("waitingChange:1"))->property("action").toInt(), int(SyncModel::NoAction));

        QQuickItem *setAside = e2e.waitFor(QStringLiteral("setAsideButton"));
        QVERIFY(setAside);
        e2e.click(setAside);

        // Aside and still in sight; the line behind it went through.
        QVERIFY(e2e.waitFor(QStringLiteral("setAsideChange:0")));
        QTRY_VERIFY_WITH_TIMEOUT(shop.status() == QLatin1String("idle") && shop.pending() == 0, 10000);
        QVERIFY(e2e.waitFor(QStringLiteral("nothingWaiting")));
        QTRY_VERIFY(e2e.item(QStringLiteral("syncWaitingLink")) == nullptr);
        const SyncQueueState queue = run(store->syncQueue());
        QCOMPARE(queue.setAside.size(), 1);
        QCOMPARE(queue.setAside[0].recordKey, QStringLiteral("prod-maziwa"));
        QCOMPARE(e2e.service().service().db().value(QStringLiteral("SELECT COUNT(*) FROM customers WHERE name = 'Njeri Wambui'")).toInt(), 1);

        // Out through the save dialog as JSON, and still kept here.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("aside.json"));
        ChosenPath dialog(path);
        SaveDialog *const previous = SaveDialog::instance();
        SaveDialog::setInstance(&dialog);
        const auto restore = qScopeGuard([previous] { SaveDialog::setInstance(previous); });
        e2e.click(e2e.waitFor(QStringLiteral("exportSetAside")));
        QTRY_VERIFY(QFile::exists(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray changes = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("changes")).toArray();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0][QStringLiteral("payload")][QStringLiteral("name")].toString(), QStringLiteral("Maziwa Lala 500ml"));
        QCOMPARE(dialog.proposed.left(18), QStringLiteral("tendaro-set-aside-"));
        QCOMPARE(run(store->syncQueue()).setAside.size(), 1);
    }
};

QTEST_MAIN(tst_E2eSync)
#include "tst_E2eSync.moc"

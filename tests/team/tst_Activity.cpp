#include "service/ApiTestClient.h"

#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "shell/SaveDialog.h"
#include "store/LocalShopStore.h"
#include "store/RemoteShopStore.h"
#include "support/RunTask.h"
#include "team/ActivityModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using tendaro::service::TestService;
using tendaro::testing::run;

namespace {

const QString kTillA = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
const QString kTillB = QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002");

// Answers with a path chosen beforehand, or cancels (empty).
class FixedSaveDialog final : public SaveDialog
{
public:
    QString path;
    QString proposed;
    QCoro::Task<QString> choosePath(QString fileName, QString) override
    {
        proposed = fileName;
        co_return path;
    }
};

// The rows as the screen lists them: "subject" for a row, "gap: text" for a gap.
QStringList shown(const ActivityModel &model)
{
    QStringList rows;
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex index = model.index(i);
        rows << (index.data(ActivityModel::KindRole).toString() == QLatin1String("gap")
                ? QStringLiteral("gap: ") + index.data(ActivityModel::GapTextRole).toString()
                : index.data(ActivityModel::SubjectRole).toString());
    }
    return rows;
}

} // namespace

// The activity list against the real service: rows pushed as tills push
// them, read back through the terminal's store as the screen reads them.
class tst_Activity : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestService> m_service;
    std::unique_ptr<ApiTestClient> m_owner;
    QString m_ownerMember;
    QString m_cashierMember;
    MemoryKeyValueSettings m_settings;
    MemorySecretStore m_secrets;
    std::unique_ptr<SessionStorage> m_session;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<ApiCatalogue> m_api;
    std::unique_ptr<RemoteShopStore> m_store;

    void push(const QString &device, int sequence, const QString &member, const QString &action, const QString &at,
        const QString &amount = {}, const QJsonObject &details = {})
    {
        const bool owner = member == m_ownerMember;
        const QJsonObject row {{"client_local_id", QStringLiteral("act-%1-%2").arg(device).arg(sequence)},
            {"device_id", device}, {"sequence", sequence}, {"member_id", member},
            {"member_name", owner ? "Amina Wekesa" : "Baraka Otieno"}, {"action", action},
            {"subject", QStringLiteral("%1%2").arg(device.left(1)).arg(sequence)}, {"amount", amount},
            {"details", details}, {"at", at}};
        const ApiAnswer answer = m_owner->post("/sync/activity/", {{"action", "create"}, {"payload", row}});
        QVERIFY2(answer.status == 201, answer.raw.constData());
    }

    // Two tills: A numbered 1, 2, 5, 6 (3 and 4 never came), B 1 and 2, over two shop days.
    void seedTwoTills()
    {
        push(kTillA, 1, m_ownerMember, "shift_open", "2027-01-02T06:00:00Z");
        push(kTillA, 2, m_cashierMember, "sale", "2027-01-02T07:00:00Z", "150.00");
        push(kTillB, 1, m_cashierMember, "sale", "2027-01-02T08:00:00Z", "90.00");
        push(kTillA, 5, m_cashierMember, "void", "2027-01-03T07:00:00Z", "150.00");
        push(kTillA, 6, m_cashierMember, "approval", "2027-01-03T07:01:00Z", {},
            {{"approver_member_id", m_ownerMember}, {"approver_name", "Amina Wekesa"}, {"permission", "refundSale"}});
        push(kTillB, 2, m_ownerMember, "drawer_open", "2027-01-03T09:00:00Z");
    }

private Q_SLOTS:
    void init()
    {
        m_service = std::make_unique<TestService>();
        m_owner = std::make_unique<ApiTestClient>(*m_service);
        m_owner->signUpWithBusiness("0711222333", "Duka");
        const QString business = QStringLiteral("/businesses/%1").arg(m_owner->businessId);
        m_owner->post(business + "/invitations/", {{"phone_number", "0722000111"}, {"role", "sales_rep"}});
        ApiTestClient cashier(*m_service);
        cashier.signUp("0722000111", "secret-pass-1", "Baraka Otieno");
        cashier.post("/invitations/" + cashier.get("/invitations/pending/").list().at(0)["id"].toString() + "/accept/");
        for (const QJsonValue &member : m_owner->get(business + "/members/").list())
            (member["role"].toString() == QLatin1String("owner") ? m_ownerMember : m_cashierMember)
                = member["id"].toString();
        QVERIFY(!m_ownerMember.isEmpty() && !m_cashierMember.isEmpty());
        // Only the business's own tills keep a log on the service.
        for (const QString &device : {kTillA, kTillB})
            QCOMPARE(m_owner->post("/tills/", {{"device_id", device}}).status, 201);

        m_session = std::make_unique<SessionStorage>(m_settings, m_secrets);
        m_session->setAccessToken(m_owner->token);
        m_session->setCurrentBusinessId(m_owner->businessId);
        m_client = std::make_unique<ApiClient>(*m_session, m_service->baseUrl());
        m_api = std::make_unique<ApiCatalogue>(*m_client);
        m_store = std::make_unique<RemoteShopStore>(*m_api);
    }
    void cleanup()
    {
        m_store.reset();
        m_api.reset();
        m_client.reset();
        m_session.reset();
        m_owner.reset();
        m_service.reset();
    }

    // Newest first; each gap under the row that follows it in its till's
    // numbering, or at the end when that row is filtered away.
    void filtersAndGaps_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("rows");
        const QString gap = QStringLiteral("gap: Rows 3–4 from till 1 are missing");
        QTest::newRow("all") << ""
                             << ""
                             << ""
                             << "" << QStringList {"b2", "a6", "a5", gap, "b1", "a2", "a1"};
        QTest::newRow("the owner's") << "owner"
                                     << ""
                                     << ""
                                     << "" << QStringList {"b2", "a1", gap};
        QTest::newRow("voids") << ""
                               << "void"
                               << ""
                               << "" << QStringList {"a5", gap};
        QTest::newRow("one shop day") << ""
                                      << ""
                                      << "2027-01-02"
                                      << "2027-01-02" << QStringList {"b1", "a2", "a1"};
        QTest::newRow("from a day on") << "cashier"
                                       << ""
                                       << "2027-01-03"
                                       << "" << QStringList {"a6", "a5", gap};
        // The gap stands whatever the rows: the missing ones could have been anything.
        QTest::newRow("no row, the gap") << ""
                                         << "lock"
                                         << ""
                                         << "" << QStringList {gap};
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "2027-02-01"
                                 << "" << QStringList {};
    }

    void filtersAndGaps()
    {
        QFETCH(QString, member);
        QFETCH(QString, action);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, rows);
        seedTwoTills();

        ActivityModel model;
        model.setStore(m_store.get());
        QTRY_VERIFY(!model.loading() && model.memberOptions().size() == 3);
        model.setMemberFilter(member == QLatin1String("owner") ? m_ownerMember
                : member == QLatin1String("cashier")           ? m_cashierMember
                                                               : QString());
        model.setActionFilter(action);
        model.setFromDate(from);
        model.setToDate(to);
        QTRY_VERIFY(!model.loading());
        QVERIFY2(model.error().isEmpty(), qPrintable(model.error()));
        QCOMPARE(shown(model), rows);
        QCOMPARE(model.emptyText().isEmpty(), !rows.isEmpty());
    }

    // The business's tills by their numbers, in the filter and in the rows;
    // one till chosen asks for its rows and its gaps only.
    void theTillsAreNamedAndFilteredByNumber()
    {
        seedTwoTills();
        ActivityModel model;
        model.setStore(m_store.get());
        QTRY_VERIFY(!model.loading() && model.tillOptions().size() == 3);
        QStringList labels;
        for (const QVariant &option : model.tillOptions())
            labels << option.toMap().value("label").toString();
        QCOMPARE(labels, (QStringList {"All tills", "Till 1", "Till 2"}));
        QCOMPARE(model.tillLabel(), QStringLiteral("All tills"));
        QCOMPARE(model.index(0).data(ActivityModel::TillRole).toString(), QStringLiteral("2"));

        model.setTillFilter(kTillB);
        QCOMPARE(model.query().device, kTillB);
        QCOMPARE(model.tillLabel(), QStringLiteral("Till 2"));
        QTRY_VERIFY(!model.loading());
        QCOMPARE(shown(model), (QStringList {"b2", "b1"}));
        model.setTillFilter(kTillA);
        QTRY_VERIFY(!model.loading());
        QCOMPARE(shown(model), (QStringList {"a6", "a5", "gap: Rows 3–4 from till 1 are missing", "a2", "a1"}));
    }

    // The columns of one row: the action's own name, the money, the approver.
    void aRowReadsAsPeopleSayIt()
    {
        seedTwoTills();
        ActivityModel model;
        model.setStore(m_store.get());
        QTRY_VERIFY(!model.loading() && model.rowCount() == 7);
        const QModelIndex approval = model.index(1);
        QCOMPARE(approval.data(ActivityModel::WhatRole).toString(), QStringLiteral("Approval"));
        QCOMPARE(approval.data(ActivityModel::MemberRole).toString(), QStringLiteral("Baraka Otieno"));
        QCOMPARE(approval.data(ActivityModel::TillRole).toString(), QStringLiteral("1"));
        QCOMPARE(approval.data(ActivityModel::DetailsRole).toString(), QStringLiteral("Approved by Amina Wekesa"));
        QCOMPARE(approval.data(ActivityModel::AmountRole).toString(), QString());
        const QModelIndex voided = model.index(2);
        QCOMPARE(voided.data(ActivityModel::WhatRole).toString(), QStringLiteral("Void"));
        QCOMPARE(voided.data(ActivityModel::AmountRole).toString(), QStringLiteral("KES 150.00"));
    }

    // 50 rows a page: "Load more" adds the next page under the first; a gap
    // whose next row is on a page not yet read waits for it.
    void loadMoreAddsTheNextPage()
    {
        for (int sequence = 1; sequence <= 60; ++sequence) {
            if (sequence == 4)
                continue; // never sent: the gap sits under row 5, on the second page
            push(kTillA, sequence, m_cashierMember, "sale",
                QDateTime(QDate(2027, 1, 3), QTime(6, 0), Qt::UTC).addSecs(60 * sequence).toString(Qt::ISODate),
                "10.00");
        }
        ActivityModel model;
        model.setStore(m_store.get());
        QTRY_VERIFY(!model.loading() && model.rowCount() > 0);
        QCOMPARE(model.rowCount(), 50);
        QVERIFY(model.hasMore());
        QCOMPARE(model.countLine(), QStringLiteral("50 of 59 rows shown"));
        QVERIFY(!shown(model).join(u',').contains(QLatin1String("gap")));

        run(model.runLoadMore());
        QVERIFY(!model.hasMore());
        const QStringList rows = shown(model);
        QCOMPARE(rows.size(), 60);
        QCOMPARE(rows.first(), QStringLiteral("a60"));
        QCOMPARE(rows.mid(55), (QStringList {"a5", "gap: Row 4 from till 1 is missing", "a3", "a2", "a1"}));
        QCOMPARE(model.countLine(), QStringLiteral("59 of 59 rows shown"));
    }

    // A day that is not one asks nothing and keeps the rows shown.
    void aDateThatIsNotOneIsNotApplied_data()
    {
        QTest::addColumn<QString>("to"); // set first, a good one
        QTest::addColumn<QString>("from"); // then typed
        QTest::addColumn<int>("rows");
        QTest::newRow("no such month") << ""
                                       << "2027-13-01" << 7;
        QTest::newRow("half typed") << ""
                                    << "2027-01" << 7;
        QTest::newRow("the wrong way round") << "2027-01-02"
                                             << "2027-01-03" << 3;
    }

    void aDateThatIsNotOneIsNotApplied()
    {
        QFETCH(QString, to);
        QFETCH(QString, from);
        QFETCH(int, rows);
        seedTwoTills();
        ActivityModel model;
        model.setStore(m_store.get());
        model.setToDate(to);
        QTRY_VERIFY(!model.loading() && model.rowCount() == rows);
        QSignalSpy asked(&model, &ActivityModel::stateChanged);
        model.setFromDate(from);
        QVERIFY(!model.dateError().isEmpty());
        QTest::qWait(50);
        QCOMPARE(asked.count(), 0);
        QCOMPARE(model.rowCount(), rows);
        QCOMPARE(model.query().from, QString());
    }

    // The service's own CSV of the same filters, byte for byte, through the save dialog.
    void exportSavesTheServicesCsv()
    {
        seedTwoTills();
        QTemporaryDir dir;
        FixedSaveDialog dialog;
        SaveDialog::setInstance(&dialog);
        ActivityModel model;
        model.setStore(m_store.get());
        model.setActionFilter(QStringLiteral("sale"));
        QTRY_VERIFY(!model.loading());

        dialog.path = dir.filePath(QStringLiteral("activity.csv"));
        QSignalSpy saved(&model, &ActivityModel::exported);
        run(model.runExport());
        QVERIFY2(model.error().isEmpty(), qPrintable(model.error()));
        QCOMPARE(saved.count(), 1);
        QVERIFY(dialog.proposed.startsWith(QLatin1String("tendaro-activity-")));
        QFile file(dir.filePath(QStringLiteral("activity.csv")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray csv = file.readAll();
        const ApiAnswer fromService
            = m_owner->call("GET", QStringLiteral("/businesses/%1/activity.csv").arg(m_owner->businessId),
                QJsonValue::Undefined, {}, QUrlQuery {{"action", "sale"}});
        QCOMPARE(csv, fromService.raw);
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"
                               "at,"));
        QCOMPARE(csv.count("\r\n"), 3); // the header and the two sales

        // Cancelled: nothing written, nothing said.
        dialog.path.clear();
        run(model.runExport());
        QCOMPARE(saved.count(), 1);
        SaveDialog::setInstance(nullptr);
    }

    // Offline the till has no list to show: it says so, and shows no error.
    void offlineTheListNeedsTheService()
    {
        seedTwoTills();
        QTemporaryDir dir;
        SqlBridge bridge(dir.path());
        const QString address = LocalShopStore::openDatabase(bridge);
        ManualNetworkState network(false);
        LocalShopStore store(bridge, address, *m_api, network);
        ActivityModel model;
        model.setStore(&store);
        QTRY_VERIFY(model.needsService());
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.error(), QString());

        network.setOnline(true);
        run(model.runReload());
        QVERIFY(!model.needsService());
        QCOMPARE(model.rowCount(), 7);
    }

    // A manager may read the log but not list the members: the member filter
    // offers whoever the log names, by name.
    void aManagerFiltersByTheMembersTheLogNames()
    {
        seedTwoTills();
        m_owner->post(QStringLiteral("/businesses/%1/invitations/").arg(m_owner->businessId),
            {{"phone_number", "0733000222"}, {"role", "manager"}});
        ApiTestClient manager(*m_service);
        manager.signUp("0733000222", "secret-pass-1", "Chebet Manager");
        manager.post("/invitations/" + manager.get("/invitations/pending/").list().at(0)["id"].toString() + "/accept/");
        m_session->setAccessToken(manager.token);

        ActivityModel model;
        model.setStore(m_store.get());
        QTRY_VERIFY(!model.loading() && model.rowCount() == 7);
        QStringList labels;
        for (const QVariant &option : model.memberOptions())
            labels << option.toMap().value("label").toString();
        QCOMPARE(labels, (QStringList {"All members", "Amina Wekesa", "Baraka Otieno"}));
        model.setMemberFilter(m_ownerMember);
        QCOMPARE(model.memberLabel(), QStringLiteral("Amina Wekesa"));
        QTRY_VERIFY(!model.loading());
        QCOMPARE(shown(model), (QStringList {"b2", "a1", "gap: Rows 3–4 from till 1 are missing"}));
        QCOMPARE(model.memberOptions().size(), 3); // the others stay on offer
    }

    // A member without viewActivity is refused by the service; the screen shows its line.
    void aSalesRepIsRefused()
    {
        ApiTestClient cashier(*m_service);
        QCOMPARE(cashier.signIn("0722000111").status, 200);
        m_session->setAccessToken(cashier.token);
        ActivityModel model;
        model.setStore(m_store.get());
        QTRY_VERIFY(!model.loading() && !model.error().isEmpty());
        QVERIFY(!model.needsService());
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(tst_Activity)
#include "tst_Activity.moc"

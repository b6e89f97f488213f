#include "service/ApiTestClient.h"

#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "store/LocalShopStore.h"
#include "store/RemoteShopStore.h"
#include "support/RunTask.h"
#include "tables/DataColumn.h"
#include "tables/RowsModel.h"
#include "tables/ServerList.h"
#include "team/MembersModel.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using tendaro::service::TestService;
using tendaro::testing::run;

// Who has a till PIN and the owner clearing one, against the real service.
class tst_MemberPins : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestService> m_service;
    std::unique_ptr<ApiTestClient> m_owner;
    QString m_business;
    QString m_cashierMember;
    MemoryKeyValueSettings m_settings;
    MemorySecretStore m_secrets;
    std::unique_ptr<SessionStorage> m_session;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<ApiCatalogue> m_api;
    std::unique_ptr<RemoteShopStore> m_store;

    // Joins the business by invitation; returns the signed-in member.
    std::unique_ptr<ApiTestClient> join(const char *phone, const char *name, const char *role)
    {
        m_owner->post(m_business + "/invitations/", {{"phone_number", phone}, {"role", role}});
        auto member = std::make_unique<ApiTestClient>(*m_service);
        member->signUp(QString::fromLatin1(phone), QStringLiteral("secret-pass-1"), QString::fromUtf8(name));
        member->post("/invitations/" + member->get("/invitations/pending/").list().at(0)["id"].toString() + "/accept/");
        return member;
    }

    bool serviceSaysHasPin(const QString &memberId)
    {
        for (const QJsonValue &member : m_owner->get(m_business + "/members/").list()) {
            if (member["id"].toString() == memberId)
                return member["has_pin"].toBool();
        }
        return false;
    }

    static QString pinNote(const MembersModel &model, const QString &memberId)
    {
        const RowsModel *rows = model.list()->rows();
        for (int i = 0; i < rows->rowCount(); ++i) {
            const QVariantMap row = rows->get(i);
            if (row.value("id").toString() != memberId)
                continue;
            for (const DataColumn *column : model.memberColumns()) {
                if (column->key() == QLatin1String("pin"))
                    return column->displayTextOf(row);
            }
        }
        return {};
    }

    // The buttons a member's row shows.
    static QStringList rowActionIds(const MembersModel &model, const QString &memberId)
    {
        const RowsModel *rows = model.list()->rows();
        QStringList ids;
        for (int i = 0; i < rows->rowCount(); ++i) {
            const QVariantMap row = rows->get(i);
            if (row.value("id").toString() != memberId)
                continue;
            for (const QVariant &action : model.memberColumns().last()->actionsFor(row))
                ids << action.toMap().value("id").toString();
        }
        return ids;
    }
    static QStringList actionIds(const MembersModel &model)
    {
        QStringList ids;
        for (const QVariant &action : model.memberActions())
            ids << action.toMap().value("id").toString();
        return ids;
    }

private Q_SLOTS:
    void init()
    {
        m_service = std::make_unique<TestService>();
        m_owner = std::make_unique<ApiTestClient>(*m_service);
        m_owner->signUpWithBusiness("0711222333", "Duka");
        m_business = QStringLiteral("/businesses/%1").arg(m_owner->businessId);
        const auto cashier = join("0722000111", "Baraka Otieno", "sales_rep");
        const ApiAnswer set = cashier->put(m_business + "/members/me/pin/", {{"pin", "4821"}});
        QVERIFY2(set.status == 200, set.raw.constData());
        for (const QJsonValue &member : m_owner->get(m_business + "/members/").list()) {
            if (member["role"].toString() != QLatin1String("owner"))
                m_cashierMember = member["id"].toString();
        }
        QVERIFY(!m_cashierMember.isEmpty());
        QVERIFY(serviceSaysHasPin(m_cashierMember));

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

    // The row says who has a PIN; the owner's reset asks first, names the
    // member, clears the PIN on the service and the list shows it.
    void theOwnerResetsAPin()
    {
        MembersModel model;
        model.setCanResetPin(true);
        model.setStore(m_store.get());
        QTRY_COMPARE(model.list()->rows()->rowCount(), 2);
        QCOMPARE(pinNote(model, m_cashierMember), QStringLiteral("PIN set"));
        QVERIFY(actionIds(model).contains("resetPin"));
        QVERIFY(model.memberColumns().last()->actions().last().toMap().value("id") == QStringLiteral("resetPin"));
        QVERIFY(rowActionIds(model, m_cashierMember).contains("resetPin"));
        // The owner has set no PIN here: nothing to reset on that row, and asked anyway nothing opens.
        QString ownerMember;
        for (int i = 0; i < model.list()->rows()->rowCount(); ++i) {
            if (model.list()->rows()->get(i).value("id").toString() != m_cashierMember)
                ownerMember = model.list()->rows()->get(i).value("id").toString();
        }
        QCOMPARE(pinNote(model, ownerMember), QStringLiteral("No PIN"));
        QCOMPARE(rowActionIds(model, ownerMember), (QStringList{"makeManager", "suspend", "activate"}));
        model.act(QStringLiteral("resetPin"), ownerMember);
        QCOMPARE(model.confirmKind(), QString());

        model.act(QStringLiteral("resetPin"), m_cashierMember);
        QCOMPARE(model.confirmKind(), QStringLiteral("resetPin"));
        const QVariantMap pending = model.confirmMessages().value("pending").toMap();
        QCOMPARE(pending.value("description").toString(),
                 QStringLiteral("Baraka Otieno will set a new PIN before using a till by PIN."));
        QVERIFY(serviceSaysHasPin(m_cashierMember)); // nothing happens before the answer

        run(model.runConfirm());
        QCOMPARE(model.error(), QString());
        QCOMPARE(model.confirmKind(), QString());
        QVERIFY(!serviceSaysHasPin(m_cashierMember));
        QTRY_COMPARE(pinNote(model, m_cashierMember), QStringLiteral("No PIN"));
        QVERIFY(!rowActionIds(model, m_cashierMember).contains("resetPin"));
    }

    // A manager is offered no reset; one asked anyway (permissions not yet
    // read again) is refused by the service, the dialog stays and the PIN too.
    void aManagerIsRefused()
    {
        const auto manager = join("0733000222", "Chebet Manager", "manager");
        m_session->setAccessToken(manager->token);
        MembersModel model;
        model.setStore(m_store.get());
        QVERIFY(!actionIds(model).contains("resetPin"));
        model.act(QStringLiteral("resetPin"), m_cashierMember);
        QCOMPARE(model.confirmKind(), QString());

        model.setCanResetPin(true);
        model.act(QStringLiteral("resetPin"), m_cashierMember);
        QCOMPARE(model.confirmMessages().value("pending").toMap().value("description").toString(),
                 QStringLiteral("This member will set a new PIN before using a till by PIN."));
        run(model.runConfirm());
        QVERIFY(!model.error().isEmpty());
        QCOMPARE(model.confirmKind(), QStringLiteral("resetPin"));
        QVERIFY(!model.confirmBusy());
        QVERIFY(serviceSaysHasPin(m_cashierMember));
    }

    // Offline the till says the reset needs a connection; the PIN stays.
    void offlineTheResetNeedsAConnection()
    {
        QTemporaryDir dir;
        SqlBridge bridge(dir.path());
        const QString address = LocalShopStore::openDatabase(bridge);
        ManualNetworkState network(true);
        LocalShopStore store(bridge, address, *m_api, network);
        MembersModel model;
        model.setCanResetPin(true);
        model.setStore(&store);
        QTRY_COMPARE(model.list()->rows()->rowCount(), 2);
        QCOMPARE(model.error(), QString());

        network.setOnline(false);
        model.act(QStringLiteral("resetPin"), m_cashierMember);
        run(model.runConfirm());
        QCOMPARE(model.error(), QStringLiteral("This action needs a connection. Saved records stay on this till."));
        QVERIFY(serviceSaysHasPin(m_cashierMember));
    }
};

QTEST_MAIN(tst_MemberPins)
#include "tst_MemberPins.moc"

#include "SessionFixture.h"

#include "session/BusinessProvider.h"
#include "session/SetupModel.h"
#include "session/PermissionsProvider.h"
#include "records/Error.h"
#include "support/StubShopStore.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

QJsonObject businessJson(const QString &id, const QString &name)
{
    return {{"id", id}, {"name", name}, {"currency", "KES"}};
}

// Permissions come from the server while online, as the local store does it.
class OnlineOnlyStore final : public StubShopStore
{
public:
    OnlineOnlyStore(ApiCatalogue &api, NetworkState &network)
        : m_api(api)
        , m_network(network)
    {
    }
    // The connection is looked at on each call, so a test can go offline after the store was
    // built. As this is a coroutine, the exception is kept in the task and surfaces where the
    // caller awaits it; the provider then turns to its cache.
    QCoro::Task<QStringList> myPermissions() override
    {
        if (!m_network.isOnline())
            throw NeedsConnectionError();
        co_return co_await m_api.myPermissions();
    }

private:
    ApiCatalogue &m_api;
    NetworkState &m_network;
};

// The provider is declared before its two spies, and members are initialised in that order, so the
// spies watch a finished object. The session, api and auth it needs come from the base class and
// exist earlier still.
struct BusinessFixture : SessionFixture
{
    BusinessProvider businesses {session, api, auth};
    QSignalSpy refreshed {&businesses, &BusinessProvider::refreshed};
    QSignalSpy notices {&session, &SessionStorage::businessChanged};

    // Signs in and waits for the business list to settle. A failing QVERIFY here returns from this
    // helper alone: the test is marked as failed, but its caller goes on running.
    void signInAndSettle()
    {
        signIn();
        QVERIFY(refreshed.wait(5000));
    }
};

} // namespace

class tst_BusinessPermissions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedChoiceIsCheckedAgainstTheList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QJsonArray>("list");
        QTest::addColumn<QString>("chosen");
        // This is the value sent with businessChanged: undefined stands for no signal, null for a
        // cleared choice, and a string for a newly chosen id.
        QTest::addColumn<QJsonValue>("notice"); // undefined: none
        QTest::addColumn<BusinessProvider::Gate>("gate");

        const QJsonArray two {businessJson("b1", "Duka One"), businessJson("b2", "Duka Two")};
        QTest::newRow("stored id in the list is kept quietly")
            << "b2" << two << "b2" << QJsonValue(QJsonValue::Undefined) << BusinessProvider::Open;
        QTest::newRow("stored id missing: the first is chosen")
            << "gone" << two << "b1" << QJsonValue("b1") << BusinessProvider::Open;
        QTest::newRow("empty list clears the choice")
            << "gone" << QJsonArray {} << "" << QJsonValue(QJsonValue::Null) << BusinessProvider::Setup;
        QTest::newRow("nothing stored: the first is chosen")
            << "" << two << "b1" << QJsonValue("b1") << BusinessProvider::Open;
    }

    void storedChoiceIsCheckedAgainstTheList()
    {
        QFETCH(QString, stored);
        QFETCH(QJsonArray, list);
        QFETCH(QString, chosen);
        QFETCH(QJsonValue, notice);
        QFETCH(BusinessProvider::Gate, gate);

        BusinessFixture f;
        if (!stored.isEmpty())
            f.session.setCurrentBusinessId(stored);
        run(f.auth.restore()); // no session stored: signed out, and the list is settled empty
        QVERIFY(f.businesses.ready());
        f.notices.clear();
        f.refreshed.clear();
        f.routes.on("GET /businesses/", data(list));
        f.routes.on(
            "POST /auth/login/", data(QJsonObject {{"access_token", f.freshToken()}, {"user", userJson("u1", "A")}}));
        f.auth.login("0712345678", "secret-pass");
        QSignalSpy ready(&f.businesses, &BusinessProvider::readyChanged);
        QVERIFY(f.refreshed.wait(5000));
        // Nothing is decided on an empty choice while the list loads.
        QCOMPARE(ready.count(), stored.isEmpty() ? 2 : 0);

        QVERIFY(f.businesses.ready());
        QCOMPARE(f.businesses.businesses().size(), list.size());
        QCOMPARE(f.businesses.businessIdText(), chosen);
        QCOMPARE(f.session.currentBusinessId().value_or(QString()), chosen);
        QCOMPARE(f.businesses.business().has_value(), !chosen.isEmpty());
        QCOMPARE(f.businesses.gate(), gate);
        if (notice.isUndefined()) {
            QCOMPARE(f.notices.count(), 0);
        } else {
            QCOMPARE(f.notices.count(), 1);
            QCOMPARE(f.notices.first().first().value<QJsonValue>(), notice);
        }
    }

    void offlineKeepsTheStoredBusiness()
    {
        BusinessFixture f;
        f.session.setCurrentBusinessId(QStringLiteral("b7"));
        // The list request gets no answer. That differs from an answer with an empty list, which
        // clears the stored id in the test above: here nothing is known about b7, so it is kept
        // and the gate stays open.
        f.routes.on("GET /businesses/", ScriptedReply {0, {}, {}, true});
        f.signInAndSettle();
        QVERIFY(f.businesses.ready());
        QVERIFY(f.businesses.businesses().isEmpty());
        QCOMPARE(f.businesses.businessIdText(), QStringLiteral("b7"));
        QVERIFY(!f.businesses.business()); // its name shows as missing
        QCOMPARE(f.businesses.gate(), BusinessProvider::Open);

        // Signing out empties the list without asking the server and keeps the choice.
        f.server.clear();
        f.refreshed.clear();
        run(f.auth.logout());
        QCOMPARE(f.refreshed.count(), 1); // settled at once, without the server
        QVERIFY(f.businesses.ready());
        QCOMPARE(f.businesses.businessIdText(), QStringLiteral("b7"));
        QCOMPARE(f.server.paths(), (QStringList {"POST /auth/logout/"}));
    }

    void creatingABusinessChoosesIt()
    {
        BusinessFixture f;
        f.routes.on("GET /businesses/", data(QJsonArray {}));
        f.signInAndSettle();
        QCOMPARE(f.businesses.gate(), BusinessProvider::Setup);

        SetupModel form(&f.businesses);
        QSignalSpy navigate(&form, &SetupModel::navigate);
        form.open();
        QVERIFY(form.showForm());
        QVERIFY(!form.canSubmit());
        form.setName(QStringLiteral("  "));
        QVERIFY(!form.canSubmit());

        f.routes.on("POST /businesses/", ScriptedReply::error(400, "INVALID", "Name is taken"));
        form.setName(QStringLiteral("Mama Duka "));
        form.setPhone(QStringLiteral("0711000000"));
        QSignalSpy submitted(&form, &SetupModel::submitted);
        form.submit();
        QVERIFY(submitted.wait(5000));
        QCOMPARE(form.errorMessage(), QStringLiteral("Name is taken"));
        QVERIFY(navigate.isEmpty());
        QVERIFY(!f.session.currentBusinessId());

        f.routes.on("POST /businesses/", data(businessJson("b9", "Mama Duka"), 201));
        f.routes.on("GET /businesses/", data(QJsonArray {businessJson("b9", "Mama Duka")}));
        form.submit();
        QVERIFY(submitted.wait(5000));
        QCOMPARE(f.last("POST /businesses/")->json().toObject(),
            (QJsonObject {{"name", "Mama Duka "}, {"phone_number", "0711000000"}, {"currency", "KES"},
                {"description", ""}, {"email", ""}, {"address", ""}, {"tax_pin", ""}, {"settings", QJsonObject {}}}));
        QCOMPARE(f.businesses.businessIdText(), QStringLiteral("b9"));
        QCOMPARE(f.businesses.business()->name, QStringLiteral("Mama Duka"));
        QCOMPARE(navigate.count(), 1);
        QCOMPARE(navigate.first().at(0).toString(), QStringLiteral("/"));
        QVERIFY(navigate.first().at(2).toBool());
    }

    void setupPicksAnExistingBusiness()
    {
        BusinessFixture f;
        f.routes.on("GET /businesses/", data(QJsonArray {businessJson("b1", "One"), businessJson("b2", "Two")}));
        f.signInAndSettle();
        f.businesses.selectBusiness(QStringLiteral("elsewhere")); // not in the list
        SetupModel form(&f.businesses);
        QSignalSpy navigate(&form, &SetupModel::navigate);
        form.open();
        QCOMPARE(f.businesses.businessIdText(), QStringLiteral("b1"));
        QCOMPARE(navigate.count(), 1);
        QVERIFY(!form.showForm());
    }

    void permissionAnswers_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QStringList>("denied");

        // readProducts does not appear in the object at all and is denied like the false flag:
        // once an answer is in, a permission has to be granted explicitly.
        QTest::newRow("flags object grants only true")
            << QJsonValue(QJsonObject {
                   {"data", QJsonObject {{"permissions", QJsonObject {{"createSale", true}, {"manageTeam", false}}}}}})
            << QStringList {"createSale"} << QStringList {"manageTeam", "readProducts"};
        QTest::newRow("list of code objects")
            << QJsonValue(QJsonArray {QJsonObject {{"code", "readProducts"}}, QJsonObject {{"code", "manageTeam"}}})
            << QStringList {"readProducts", "manageTeam"} << QStringList {"createSale"};
        QTest::newRow("role codes") << QJsonValue(
            QJsonObject {{"role", QJsonObject {{"permission_codes", QJsonArray {"createSale"}}}}})
                                    << QStringList {"createSale"} << QStringList {"manageTeam"};
        QTest::newRow("empty list denies everything")
            << QJsonValue(QJsonArray {}) << QStringList {} << QStringList {"createSale", "readProducts"};
    }

    void permissionAnswers()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(QStringList, granted);
        QFETCH(QStringList, denied);

        SessionFixture f;
        f.routes.on("GET /members/permissions/me/", ScriptedReply::json(200, answer));
        OnlineOnlyStore store(f.api, f.network);
        PermissionsProvider permissions(f.settings);
        QSignalSpy loaded(&permissions, &PermissionsProvider::loaded);
        permissions.setStore(&store);
        permissions.setUserId(QStringLiteral("u1"));
        permissions.setBusinessId(QStringLiteral("b1"));
        QVERIFY(loaded.wait(5000));
        QVERIFY(permissions.ready());
        for (const QString &key : granted)
            QVERIFY2(permissions.can(key), qPrintable(key));
        for (const QString &key : denied)
            QVERIFY2(!permissions.can(key), qPrintable(key));
    }

    void permissionsAreCachedPerUserAndBusiness()
    {
        SessionFixture f;
        f.routes.on("GET /members/permissions/me/", data(QJsonArray {"createSale", "readProducts"}));
        OnlineOnlyStore store(f.api, f.network);
        {
            // The inner scope destroys this provider, so the offline one below cannot get the list
            // from it and depends on the settings.
            PermissionsProvider permissions(f.settings);
            QSignalSpy loaded(&permissions, &PermissionsProvider::loaded);
            permissions.setStore(&store);
            permissions.setUserId(QStringLiteral("u1"));
            permissions.setBusinessId(QStringLiteral("b1"));
            QTRY_COMPARE(loaded.count(), 1);
        }
        QCOMPARE(f.settings.value(QStringLiteral("tendaro.permissions.u1.b1")),
            std::optional<QString>(QStringLiteral("[\"createSale\",\"readProducts\"]")));

        // A later offline start of the same user in the same business uses exactly that list.
        f.network.setOnline(false);
        PermissionsProvider offline(f.settings);
        QSignalSpy loaded(&offline, &PermissionsProvider::loaded);
        offline.setStore(&store);
        offline.setUserId(QStringLiteral("u1"));
        offline.setBusinessId(QStringLiteral("b1"));
        QTRY_COMPARE(loaded.count(), 1);
        QVERIFY(offline.ready());
        QVERIFY(offline.can(QStringLiteral("createSale")));
        QVERIFY(!offline.can(QStringLiteral("manageTeam")));

        // Another user in that business has nothing cached: everything is allowed locally.
        offline.setUserId(QStringLiteral("u2"));
        QTRY_COMPARE(loaded.count(), 2);
        QVERIFY(offline.ready());
        QVERIFY(offline.can(QStringLiteral("manageTeam")));
    }

    void unreadableCacheAllowsEverythingButAnEmptyListDenies_data()
    {
        QTest::addColumn<QString>("cached");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("not JSON") << "createSale" << true;
        // This is valid JSON and even names the permission, but a cache that is not a list counts
        // as unreadable.
        QTest::newRow("an object") << "{\"createSale\":true}" << true;
        QTest::newRow("empty list") << "[]" << false;
        // The number is skipped and the list still counts as readable. It grants manageTeam, so
        // createSale is denied.
        QTest::newRow("texts only") << "[\"manageTeam\", 3]" << false;
    }

    void unreadableCacheAllowsEverythingButAnEmptyListDenies()
    {
        QFETCH(QString, cached);
        QFETCH(bool, allowed);
        SessionFixture f;
        f.network.setOnline(false);
        // No user id is set in this test, and the cache key then uses "anonymous" in its place.
        f.settings.setValue(QStringLiteral("tendaro.permissions.anonymous.b1"), cached);
        OnlineOnlyStore store(f.api, f.network);
        PermissionsProvider permissions(f.settings);
        QSignalSpy loaded(&permissions, &PermissionsProvider::loaded);
        permissions.setStore(&store);
        permissions.setBusinessId(QStringLiteral("b1"));
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(permissions.can(QStringLiteral("createSale")), allowed);
    }

    void switchingBusinessWaitsForTheNewAnswer()
    {
        SessionFixture f;
        // The reply depends on the business named in the request header, so the permissions show
        // which business was asked about.
        f.routes.on("GET /members/permissions/me/", [](const SeenRequest &r) {
            return r.header("X-Business-Id") == "b1" ? data(QJsonArray {"createSale"})
                                                     : data(QJsonArray {"manageTeam"});
        });
        f.signIn();
        OnlineOnlyStore store(f.api, f.network);
        BusinessProvider businesses(f.session, f.api, f.auth);
        PermissionsProvider permissions(f.settings);
        permissions.setStore(&store);
        QSignalSpy loaded(&permissions, &PermissionsProvider::loaded);
        businesses.selectBusiness(QStringLiteral("b1"));
        permissions.follow(f.auth, businesses);
        QVERIFY(loaded.wait(5000));
        QVERIFY(!permissions.can(QStringLiteral("manageTeam")));

        // Created after the first load, so the two signals counted below are the change to false
        // on switching and the change to true with the new answer.
        QSignalSpy readyChanges(&permissions, &PermissionsProvider::readyChanged);
        businesses.selectBusiness(QStringLiteral("b2"));
        // Checked without waiting: the old list must stop counting the moment the business
        // changes. b1 denied manageTeam, and while b2 has no answer both permissions are allowed.
        QVERIFY(!permissions.ready());
        QVERIFY(permissions.can(QStringLiteral("manageTeam"))); // no answer of its own yet
        QVERIFY(permissions.can(QStringLiteral("createSale")));
        QVERIFY(loaded.wait(5000));
        QVERIFY(permissions.ready());
        QCOMPARE(readyChanges.count(), 2);
        QVERIFY(permissions.can(QStringLiteral("manageTeam")));
        QVERIFY(!permissions.can(QStringLiteral("createSale")));
        QCOMPARE(
            f.settings.value(PermissionsProvider::cacheKey("u1", "b2")), std::optional<QString>("[\"manageTeam\"]"));
    }

    void aSupersededAnswerIsDropped()
    {
        SessionFixture f;
        // The reply grants a permission named after the business that was asked about, so can()
        // reveals whose answer is in force.
        f.routes.on("GET /members/permissions/me/",
            [](const SeenRequest &r) { return data(QJsonArray {QString::fromLatin1(r.header("X-Business-Id"))}); });
        OnlineOnlyStore store(f.api, f.network);
        PermissionsProvider permissions(f.settings);
        permissions.setStore(&store);
        QSignalSpy loaded(&permissions, &PermissionsProvider::loaded);
        // Counts finished requests below the provider. Waiting for two of them proves that the b1
        // answer came in and was ignored, which the loaded signal could not show.
        QSignalSpy replies(&f.client.network(), &QNetworkAccessManager::finished);
        // The session supplies the id for the request header and the provider's own id starts the
        // load, so the session has to change first.
        f.session.setCurrentBusinessId(QStringLiteral("b1"));
        permissions.setBusinessId(QStringLiteral("b1"));
        f.session.setCurrentBusinessId(QStringLiteral("b2"));
        permissions.setBusinessId(QStringLiteral("b2"));
        QTRY_COMPARE(replies.count(), 2); // both answers are in
        QCOMPARE(loaded.count(), 1);
        QVERIFY(permissions.can(QStringLiteral("b2")));
        QVERIFY(!permissions.can(QStringLiteral("b1")));
        // A dropped answer must not reach the cache either. No user was set, hence the anonymous
        // key.
        QVERIFY(!f.settings.contains(PermissionsProvider::cacheKey("anonymous", "b1")));
    }
};

// The macro defines main(), so the test files have to be built into separate programs.
QTEST_GUILESS_MAIN(tst_BusinessPermissions)
#include "tst_BusinessPermissions.moc"

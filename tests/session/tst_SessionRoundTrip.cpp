#include "TestService.h"
#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/Clock.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/SetupModel.h"
#include "session/Countdown.h"
#include "session/LegalAcceptance.h"
#include "session/LegalService.h"
#include "session/PermissionsProvider.h"
#include "session/RegisterModel.h"
#include "session/LoginModel.h"
#include "session/VerifyModel.h"
#include "support/RunTask.h"
#include "support/StubShopStore.h"

#include <QSignalSpy>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// Sends myPermissions() to the API and leaves the other store calls to the stub. The API is held
// by reference and must outlive the store.
class PermissionsOnlyStore final : public StubShopStore
{
public:
    explicit PermissionsOnlyStore(ApiCatalogue &api)
        : m_api(api)
    {
    }
    QCoro::Task<QStringList> myPermissions() override { co_return co_await m_api.myPermissions(); }

private:
    ApiCatalogue &m_api;
};

// A tick source that never ticks: the wait is not part of this journey.
class StillTicks final : public TickSource
{
public:
    void start() override { }
    void stop() override { }
    bool isActive() const override { return false; }
};

} // namespace

// The whole journey against the reference service: sign up, verify, create a
// business, sign out and sign in again into the same business.
class tst_SessionRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signUpVerifyCreateBusinessAndSignInAgain()
    {
        FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC));
        Clock::setInstance(&clock);
        auto restoreClock = qScopeGuard([] { Clock::setInstance(nullptr); });

        // The verification screen shows the code the answer carries, as on a demo service.
        service::TestService service(&service::TestService::exposeCodes);
        MemoryKeyValueSettings settings;
        MemorySecretStore secrets;
        SessionStorage session(settings, secrets);
        ApiClient client(session, service.baseUrl());
        ApiCatalogue api(client);
        ManualNetworkState network(true);
        LegalService legal(api, session);
        AuthProvider auth(session, api, network, legal);
        BusinessProvider businesses(session, api, auth);
        LegalAcceptance acceptance(legal, auth);
        PermissionsOnlyStore store(api);
        PermissionsProvider permissions(settings);
        permissions.setStore(&store);
        permissions.follow(auth, businesses);
        run(auth.restore());
        QVERIFY(auth.isInitialized());
        QVERIFY(!auth.isAuthenticated());

        RegisterModel registration(&auth, &legal);
        QSignalSpy opened(&registration, &RegisterModel::opened);
        registration.open();
        QVERIFY(opened.wait(5000));
        QCOMPARE(registration.loadedDocuments().size(), 2);
        registration.setFullName(QStringLiteral("Wanjiru Kamau"));
        registration.setPhone(QStringLiteral("0722 000-111"));
        registration.setPassword(QStringLiteral("long-enough"));
        registration.setConfirmPassword(QStringLiteral("long-enough"));
        registration.setAcceptTerms(true);
        QSignalSpy toVerify(&registration, &RegisterModel::navigate);
        registration.submit();
        QVERIFY(toVerify.wait(5000));
        const QVariantMap params = toVerify.first().at(1).toMap();
        QCOMPARE(params.value("consents").toList().size(), 2);

        StillTicks ticks;
        VerifyModel verification(&auth, &ticks);
        verification.openWith(params);
        verification.setCode(params.value("otp").toString());
        QSignalSpy checked(&acceptance, &LegalAcceptance::checked);
        QSignalSpy listed(&businesses, &BusinessProvider::refreshed);
        QSignalSpy verified(&verification, &VerifyModel::submitFinished);
        verification.submit();
        QVERIFY(verified.wait(5000));
        QVERIFY2(verification.errorMessage().isEmpty(), qPrintable(verification.errorMessage()));
        QVERIFY(auth.isAuthenticated());
        QCOMPARE(auth.user()->full_name, QStringLiteral("Wanjiru Kamau"));

        // Both documents were accepted with the registration: nothing blocks.
        QVERIFY(checked.wait(5000));
        QVERIFY(!acceptance.isOpen());

        QVERIFY(listed.count() > 0 || listed.wait(5000));
        QCOMPARE(businesses.gate(), BusinessProvider::Setup);
        SetupModel setup(&businesses);
        setup.open();
        QVERIFY(setup.showForm());
        setup.setName(QStringLiteral("Mama Wanjiru Duka"));
        QSignalSpy home(&setup, &SetupModel::navigate);
        QSignalSpy created(&setup, &SetupModel::submitted);
        setup.submit();
        QVERIFY(created.wait(5000));
        QCOMPARE(home.count(), 1);
        QCOMPARE(businesses.gate(), BusinessProvider::Open);
        QVERIFY(businesses.business());
        const QString businessId = businesses.businessIdText();
        QCOMPARE(businesses.business()->name, QStringLiteral("Mama Wanjiru Duka"));

        // The owner's permissions load and are cached for this user and business.
        QTRY_VERIFY(permissions.ready());
        QVERIFY(permissions.can(QStringLiteral("createSale")));
        QVERIFY(settings.contains(PermissionsProvider::cacheKey(auth.userId(), businessId)));

        run(auth.logout());
        QVERIFY(!auth.isAuthenticated());
        QVERIFY(!permissions.ready());

        LoginModel signIn(&auth);
        signIn.setPhone(QStringLiteral("+254722000111"));
        signIn.setPassword(QStringLiteral("long-enough"));
        listed.clear();
        QSignalSpy signedIn(&signIn, &LoginModel::submitted);
        signIn.submit();
        QVERIFY(signedIn.wait(5000));
        QVERIFY2(auth.isAuthenticated(), qPrintable(auth.errorMessage()));
        QVERIFY(listed.count() > 0 || listed.wait(5000));
        QCOMPARE(businesses.businessIdText(), businessId);
        QCOMPARE(businesses.gate(), BusinessProvider::Open);
    }
};

QTEST_GUILESS_MAIN(tst_SessionRoundTrip)
#include "tst_SessionRoundTrip.moc"

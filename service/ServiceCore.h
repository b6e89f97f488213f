#pragma once

#include "Database.h"
#include "Http.h"
#include "ServiceConfig.h"
#include "SignInThrottle.h"
#include "SmsGateway.h"

#include <QDateTime>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace tendaro::service {

namespace etims {
class FakeKra;
}
namespace mpesa {
class FakeDaraja;
}

enum class Access {
    Public,   // anyone; a valid token is still read when present
    User,     // a signed-in caller
    Business, // a signed-in active member of the business named by X-Business-Id (or the path)
};

using Handler = std::function<Reply(Context &)>;

struct Route
{
    QString method;
    QStringList pattern; // literal segments, or ":name" for a captured one
    Access access = Access::User;
    QString permission; // checked for Business routes when not empty
    Handler handler;
};

class Router
{
public:
    void add(const QString &method, const QString &path, Access access, const QString &permission, Handler handler);
    // The first route whose pattern fits; literal routes are added before captured ones.
    const Route *match(const QString &method, const QStringList &segments, QHash<QString, QString> &params,
                       bool &pathKnown) const;

private:
    std::vector<Route> m_routes;
};

// State and helpers that every group of routes shares.
class ServiceCore
{
public:
    explicit ServiceCore(ServiceConfig config);

    ServiceConfig config;
    Database db;
    QByteArray signingKey;
    std::unique_ptr<SmsGateway> sms;
    // eTIMS: the loopback address of this process's fake KRA (empty when it
    // runs none) and the key that seals KRA's communication keys at rest.
    QUrl etimsFakeUrl;
    QByteArray etimsSealKey;
    // M-Pesa: this process's fake Daraja and its loopback address (none when
    // it runs none), and the service's own address, which the fake calls back.
    mpesa::FakeDaraja *mpesaFake = nullptr;
    QUrl mpesaFakeUrl;
    QUrl selfUrl;
    // Failed sign-ins per phone number and per client address.
    SignInThrottle phoneSignIns{QStringLiteral("phone"), {5, 30, 3600}};
    SignInThrottle addressSignIns{QStringLiteral("address"), {20, 30, 3600}};
    // Checked against when the phone is unknown, so that the refusal takes as
    // long as a wrong password's.
    QString decoyPasswordHash;

    QDateTime nowDateTime() const;
    QString now() const;
    static QString iso(const QDateTime &time);
    QString newId() const;

    static const QStringList &permissionKeys();
    static QSet<QString> permissionsFor(const QString &role);
    static bool isRole(const QString &role);

    // Kenyan mobile numbers in their local form, 07XXXXXXXX or 01XXXXXXXX; empty when not one.
    static QString normalisePhone(const QString &phone);

    // Sends a notice to every active member of the business who holds the permission.
    void notify(const QString &businessId, const QString &permission, const QString &category, const QString &level,
                const QString &title, const QString &body = {}, const QString &link = {});

    // Starts a new session for the user, ending the one before: the sign-in answer.
    QJsonObject startSession(const QString &userId);
    QString accessToken(const QString &userId, const QString &sessionId) const;
    QString newRefreshToken(const QString &sessionId);

    QJsonObject userJson(const QString &userId);
    static QJsonObject userJson(const QVariantMap &row);

private:
    static QByteArray loadOrCreateSecret(const ServiceConfig &config);
};

void addAuthRoutes(Router &router, ServiceCore &core);
void addTeamRoutes(Router &router, ServiceCore &core);
void addCatalogRoutes(Router &router, ServiceCore &core);
void addCustomerRoutes(Router &router, ServiceCore &core);
void addSalesRoutes(Router &router, ServiceCore &core);
void addExpenseRoutes(Router &router, ServiceCore &core);
void addSyncRoutes(Router &router, ServiceCore &core);
void addReportRoutes(Router &router, ServiceCore &core);
void addLegalRoutes(Router &router, ServiceCore &core);
void addNotificationRoutes(Router &router, ServiceCore &core);
void addProcurementRoutes(Router &router, ServiceCore &core);
void addZReportRoutes(Router &router, ServiceCore &core);
void addHeldSaleRoutes(Router &router, ServiceCore &core);
void addCreditNoteRoutes(Router &router, ServiceCore &core);
void addEtimsRoutes(Router &router, ServiceCore &core);
// With config.etimsFake: a fake KRA on loopback, going on from the invoices
// signed before, its address in core.etimsFakeUrl; null without.
std::unique_ptr<etims::FakeKra> startFakeKra(ServiceCore &core);
void addMpesaRoutes(Router &router, ServiceCore &core);
// PINs, enrolled tills and the activity log.
void addCashierRoutes(Router &router, ServiceCore &core);
// One row of a till's activity log, pushed through sync; `syncAction` is the push's.
Reply pushActivity(ServiceCore &core, Context &context, const QString &syncAction, const QJsonObject &payload);

// One past the highest Z report sequence the service has from the till.
qint64 nextZReportSequence(ServiceCore &core, const QString &businessId, const QString &deviceId);

} // namespace tendaro::service

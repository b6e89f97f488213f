#pragma once

#include "platform/LatestAnswer.h"
#include "records/Business.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tendaro {

class ApiCatalogue;
class AuthProvider;
class SessionStorage;

// The signed-in user's businesses and the chosen one. The choice is the
// stored "businessId", so it survives restarts and sign-out.
class BusinessProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the BusinessProvider")
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(QVariantList businesses READ businessValues NOTIFY businessesChanged)
    Q_PROPERTY(QString businessId READ businessIdText NOTIFY businessIdChanged)
    Q_PROPERTY(QVariant business READ businessValue NOTIFY businessChanged)
    Q_PROPERTY(Gate gate READ gate NOTIFY gateChanged)

public:
    // What the signed-in screens behind the business gate show.
    enum Gate {
        Loading, // the list is not settled yet
        Open, // a business is chosen: its screens, under its permissions
        Setup, // none: send the user to "/setup"
    };
    Q_ENUM(Gate)

    BusinessProvider(SessionStorage &session, ApiCatalogue &api, AuthProvider &auth, QObject *parent = nullptr);

    // The service's routes for the chosen business.
    ApiCatalogue &api() const { return m_api; }
    bool ready() const { return m_ready; }
    QList<Business> businesses() const { return m_businesses; }
    QVariantList businessValues() const;
    std::optional<QString> businessId() const { return m_businessId; }
    QString businessIdText() const { return m_businessId.value_or(QString()); }
    // The chosen entry of the list; none when the list could not be loaded.
    std::optional<Business> business() const;
    QVariant businessValue() const;
    Gate gate() const;
    // Ready, and for the session the user has now: holders that hear of a
    // new sign-in before this provider does must not decide on the old list.
    bool settledForSession() const;

    // Loads the list and checks the stored choice against it.
    QCoro::Task<> refresh();
    QCoro::Task<Business> createBusiness(QString name, QString phoneNumber = {}, QString currency = {});

    // Takes a business the server answered after a change: its entry in the
    // list (and so the chosen one) becomes it. The signed-in user's role
    // stays when the answer names none.
    void adoptBusiness(const Business &changed);

    Q_INVOKABLE void selectBusiness(const QString &id);
    Q_INVOKABLE void requestRefresh();

Q_SIGNALS:
    void readyChanged();
    void businessesChanged();
    void businessIdChanged();
    void businessChanged();
    void gateChanged();
    void refreshed(); // a list load has settled

private:
    void onSessionChanged();
    void setReady(bool ready);
    void setBusinesses(const QList<Business> &businesses);
    void adoptStoredId(const QJsonValue &id);
    void emitDerived(const std::optional<Business> &before, Gate gateBefore);

    SessionStorage &m_session;
    ApiCatalogue &m_api;
    AuthProvider &m_auth;
    bool m_ready = false;
    QList<Business> m_businesses;
    std::optional<QString> m_businessId;
    LatestAnswer m_generation;
    QString m_settledFor;

    QString sessionKey() const;
};

} // namespace tendaro

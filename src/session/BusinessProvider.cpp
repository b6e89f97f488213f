#include "BusinessProvider.h"

#include "AuthProvider.h"
#include "api/ApiCatalogue.h"
#include "api/SessionStorage.h"

#include <QJsonObject>
#include <QPointer>

#include <algorithm>

namespace tendaro {

BusinessProvider::BusinessProvider(SessionStorage &session, ApiCatalogue &api, AuthProvider &auth, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_api(api)
    , m_auth(auth)
    , m_businessId(session.currentBusinessId())
{
    // Whoever stores a new choice, this holder follows it.
    connect(&m_session, &SessionStorage::businessChanged, this, &BusinessProvider::adoptStoredId);
    connect(&m_auth, &AuthProvider::sessionChanged, this, &BusinessProvider::onSessionChanged);
}

QVariantList BusinessProvider::businessValues() const
{
    QVariantList list;
    for (const Business &entry : m_businesses)
        list << QVariant::fromValue(entry);
    return list;
}

// An id that is not in the list gives none. After a failed load businessId() can hold "b1" while
// this is empty, and the gate is still Open because it looks at the id alone.
std::optional<Business> BusinessProvider::business() const
{
    if (!m_businessId)
        return std::nullopt;
    for (const Business &entry : m_businesses) {
        if (entry.id == *m_businessId)
            return entry;
    }
    return std::nullopt;
}

QVariant BusinessProvider::businessValue() const
{
    const std::optional<Business> chosen = business();
    return chosen ? QVariant::fromValue(*chosen) : QVariant();
}

BusinessProvider::Gate BusinessProvider::gate() const
{
    if (!m_ready)
        return Loading;
    return m_businessId ? Open : Setup;
}

// Callers pass the values from before their change. A part that the change cannot touch may be
// passed as it is now, as setReady() does with business().
void BusinessProvider::emitDerived(const std::optional<Business> &before, Gate gateBefore)
{
    if (business() != before)
        Q_EMIT businessChanged();
    if (gate() != gateBefore)
        Q_EMIT gateChanged();
}

void BusinessProvider::adoptStoredId(const QJsonValue &id)
{
    // A null, a non-string and an empty string all mean that no business is chosen.
    const std::optional<QString> next
        = id.isString() && !id.toString().isEmpty() ? std::optional<QString>(id.toString()) : std::nullopt;
    if (next == m_businessId)
        return;
    // Both must be read before m_businessId changes, or emitDerived() would compare the new state
    // with itself.
    const std::optional<Business> before = business();
    const Gate gateBefore = gate();
    m_businessId = next;
    Q_EMIT businessIdChanged();
    emitDerived(before, gateBefore);
}

void BusinessProvider::setReady(bool ready)
{
    if (ready == m_ready)
        return;
    const Gate gateBefore = gate();
    m_ready = ready;
    Q_EMIT readyChanged();
    emitDerived(business(), gateBefore);
}

void BusinessProvider::setBusinesses(const QList<Business> &businesses)
{
    if (businesses == m_businesses)
        return;
    const std::optional<Business> before = business();
    m_businesses = businesses;
    Q_EMIT businessesChanged();
    emitDerived(before, gate());
}

// With a stored choice the readiness is left alone, so a gate that is already open does not fall
// back to Loading during the reload.
void BusinessProvider::onSessionChanged()
{
    // Nothing may be decided on an empty choice while the new list loads.
    if (m_auth.isAuthenticated() && !m_session.currentBusinessId())
        setReady(false);
    refresh();
}

QCoro::Task<> BusinessProvider::refresh()
{
    QPointer<BusinessProvider> self(this);
    const LatestAnswer::Ticket generation = m_generation.next();
    if (!m_auth.isAuthenticated()) {
        setBusinesses({});
        m_settledFor = sessionKey();
        setReady(true);
        Q_EMIT refreshed();
        co_return;
    }

    std::optional<QList<Business>> loaded;
    try {
        loaded = co_await m_api.businesses();
    } catch (...) {
    }
    // A newer load (another sign-in state) owns the result.
    if (!self || !m_generation.isLatest(generation))
        co_return;

    if (!loaded) {
        // Offline: the stored choice stays, so the till goes on working in its last business.
        setBusinesses({});
    } else {
        setBusinesses(*loaded);
        const std::optional<QString> stored = m_session.currentBusinessId();
        const bool listed = stored
            && std::any_of(loaded->cbegin(), loaded->cend(), [&stored](const Business &b) { return b.id == *stored; });
        if (listed)
            adoptStoredId(QJsonValue(*stored));
        else if (!loaded->isEmpty())
            m_session.setCurrentBusinessId(loaded->constFirst().id);
        else
            m_session.setCurrentBusinessId(std::nullopt);
    }
    m_settledFor = sessionKey();
    setReady(true);
    Q_EMIT refreshed();
}

QString BusinessProvider::sessionKey() const
{
    return m_auth.isAuthenticated() ? QStringLiteral("user:") + m_auth.userId() : QStringLiteral("signed-out");
}

// When user 1 gives way to user 2, m_ready may still be true, but "user:1" no longer equals
// "user:2" until the new refresh settles.
bool BusinessProvider::settledForSession() const { return m_ready && m_settledFor == sessionKey(); }

QCoro::Task<Business> BusinessProvider::createBusiness(QString name, QString phoneNumber, QString currency)
{
    QPointer<BusinessProvider> self(this);
    const QJsonObject fields {{QStringLiteral("name"), name}, {QStringLiteral("phone_number"), phoneNumber},
        {QStringLiteral("currency"), currency.isEmpty() ? QStringLiteral("KES") : currency},
        {QStringLiteral("description"), QString()}, {QStringLiteral("email"), QString()},
        {QStringLiteral("address"), QString()}, {QStringLiteral("tax_pin"), QString()},
        {QStringLiteral("settings"), QJsonObject()}};
    // A failure here passes to the awaiting caller before the store or the list is touched.
    const Business created = co_await m_api.createBusiness(fields);
    if (!self)
        co_return created;
    // Stored before the reload, so that refresh() finds the new id in the list and keeps it
    // instead of an older choice.
    m_session.setCurrentBusinessId(created.id);
    co_await refresh();
    co_return created;
}

void BusinessProvider::adoptBusiness(const Business &changed)
{
    QList<Business> list = m_businesses;
    for (Business &entry : list) {
        if (entry.id != changed.id)
            continue;
        const QString role = entry.role;
        entry = changed;
        if (entry.role.isEmpty())
            entry.role = role;
    }
    setBusinesses(list);
}

void BusinessProvider::selectBusiness(const QString &id)
{
    // Stored even when unchanged: the notice starts a synchronisation.
    m_session.setCurrentBusinessId(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

void BusinessProvider::requestRefresh()
{
    refresh();
}

} // namespace tendaro

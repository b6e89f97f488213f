#include "PermissionsProvider.h"

#include "AuthProvider.h"
#include "BusinessProvider.h"
#include "CashierDesk.h"
#include "platform/KeyValueSettings.h"
#include "store/ShopStore.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tendaro {

PermissionsProvider::PermissionsProvider(KeyValueSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

QString PermissionsProvider::cacheKey(const QString &userId, const QString &businessId)
{
    return QString::fromLatin1(kCachePrefix) + userId + u'.' + businessId;
}

std::optional<QSet<QString>> PermissionsProvider::readCache(const KeyValueSettings &settings, const QString &key)
{
    const std::optional<QString> text = settings.value(key);
    if (!text)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isArray())
        return std::nullopt;
    // A cached [] yields an empty set, which denies everything, whereas returning none leaves
    // can() permissive. Entries that are not strings are skipped, so ["a", 1] gives a set holding
    // just a.
    QSet<QString> codes;
    for (const QJsonValue &entry : document.array()) {
        if (entry.isString())
            codes.insert(entry.toString());
    }
    return codes;
}

QString PermissionsProvider::effectiveUser() const
{
    return m_userId.isEmpty() ? QString::fromLatin1(kAnonymous) : m_userId;
}

void PermissionsProvider::setStore(ShopStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    inputsUpdated();
}

void PermissionsProvider::setUserId(const QString &userId)
{
    if (m_userId == userId)
        return;
    m_userId = userId;
    inputsUpdated();
}

void PermissionsProvider::setBusinessId(const QString &businessId)
{
    if (m_businessId == businessId)
        return;
    m_businessId = businessId;
    inputsUpdated();
}

void PermissionsProvider::follow(AuthProvider &auth, BusinessProvider &businesses)
{
    // The business choice outlives sign-out; the permissions are only asked for while signed in.
    const auto update = [this, &auth, &businesses] {
        // The three inputs are compared and copied together, so a sign-in that changes both the
        // user and the enabled flag causes one load, not two. State changes that touch none of
        // them cause no load.
        const bool changed = m_userId != auth.userId() || m_businessId != businesses.businessIdText()
            || m_enabled != auth.isAuthenticated();
        m_userId = auth.userId();
        m_businessId = businesses.businessIdText();
        m_enabled = auth.isAuthenticated();
        if (changed)
            inputsUpdated();
    };
    connect(&auth, &AuthProvider::stateChanged, this, update);
    connect(&businesses, &BusinessProvider::businessIdChanged, this, update);
    m_userId = auth.userId();
    m_businessId = businesses.businessIdText();
    m_enabled = auth.isAuthenticated();
    inputsUpdated();
}

bool PermissionsProvider::ready() const
{
    return m_answer && !m_businessId.isEmpty() && m_answer->userId == effectiveUser()
        && m_answer->businessId == m_businessId;
}

bool PermissionsProvider::can(const QString &key) const
{
    // While the till is locked nobody acts, and the screens (the till with
    // its cart) stay as the account may see them until someone takes over.
    if (m_desk && m_desk->enrolled() && !m_desk->locked())
        return m_desk->can(key);
    return accountCan(key);
}

void PermissionsProvider::setDesk(CashierDesk *desk)
{
    if (m_desk == desk)
        return;
    if (m_desk)
        disconnect(m_desk, nullptr, this, nullptr);
    m_desk = desk;
    if (m_desk) {
        // Whoever takes the till over brings their own rights.
        connect(m_desk, &CashierDesk::changed, this, [this] {
            ++m_revision;
            Q_EMIT answerChanged();
        });
    }
    ++m_revision;
    Q_EMIT answerChanged();
}

bool PermissionsProvider::accountCan(const QString &key) const
{
    // Without an answer of our own the server is the judge; an empty set is an answer.
    if (!ready() || !m_answer->codes)
        return true;
    return m_answer->codes->contains(key);
}

void PermissionsProvider::inputsUpdated()
{
    Q_EMIT inputsChanged();
    if (ready() != m_wasReady) {
        m_wasReady = ready();
        Q_EMIT readyChanged();
    }
    // can() turns permissive as soon as the inputs stop matching the answer, so the revision has
    // to move here, before a new load has finished.
    ++m_revision;
    Q_EMIT answerChanged();
    if (m_enabled && !m_businessId.isEmpty())
        refresh();
}

void PermissionsProvider::keep(Answer answer)
{
    m_answer = std::move(answer);
    ++m_revision;
    Q_EMIT answerChanged();
    if (ready() != m_wasReady) {
        m_wasReady = ready();
        Q_EMIT readyChanged();
    }
}

QCoro::Task<> PermissionsProvider::refresh()
{
    if (!m_enabled || m_businessId.isEmpty())
        co_return;
    QPointer<PermissionsProvider> self(this);
    const LatestAnswer::Ticket generation = m_generation.next();
    const QString user = effectiveUser();
    const QString business = m_businessId;
    const QString key = cacheKey(user, business);

    std::optional<QStringList> codes;
    try {
        if (m_store) {
            QPointer<ShopStore> store = m_store;
            codes = co_await store->myPermissions();
        }
    } catch (...) {
    }
    // The answer for a business or user we have since left is dropped.
    if (!self || !m_generation.isLatest(generation))
        co_return;

    Answer answer {user, business, std::nullopt};
    if (codes) {
        m_settings.setValue(
            key, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(*codes)).toJson(QJsonDocument::Compact)));
        answer.codes = QSet<QString>(codes->cbegin(), codes->cend());
    } else {
        answer.codes = readCache(m_settings, key);
    }
    keep(std::move(answer));
    Q_EMIT loaded();
}

void PermissionsProvider::requestRefresh()
{
    refresh();
}

} // namespace tendaro

#pragma once

#include "platform/LatestAnswer.h"
#include "store/ShopStore.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tendaro {

class AuthProvider;
class BusinessProvider;
class CashierDesk;
class KeyValueSettings;

// What the signed-in user may do in the chosen business. Loaded through the
// store, cached per user and business for offline starts.
class PermissionsProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the PermissionsProvider")
    Q_PROPERTY(tendaro::ShopStore *store READ store WRITE setStore NOTIFY inputsChanged)
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY inputsChanged)
    Q_PROPERTY(QString businessId READ businessId WRITE setBusinessId NOTIFY inputsChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    // Changes whenever can() may answer differently; bindings that call can() read it.
    Q_PROPERTY(int revision READ revision NOTIFY answerChanged)

public:
    static constexpr auto kCachePrefix = "tendaro.permissions.";
    static constexpr auto kAnonymous = "anonymous";

    explicit PermissionsProvider(KeyValueSettings &settings, QObject *parent = nullptr);

    // "tendaro.permissions.<user>.<business>"
    static QString cacheKey(const QString &userId, const QString &businessId);
    // The cached codes; none for a missing entry or anything but a JSON list.
    static std::optional<QSet<QString>> readCache(const KeyValueSettings &settings, const QString &key);

    ShopStore *store() const { return m_store; }
    void setStore(ShopStore *store);
    // The signed-in user's id; empty means "anonymous".
    QString userId() const { return m_userId; }
    void setUserId(const QString &userId);
    QString businessId() const { return m_businessId; }
    void setBusinessId(const QString &businessId);
    // Follows the signed-in user and the chosen business from now on, loading
    // only while someone is signed in.
    void follow(AuthProvider &auth, BusinessProvider &businesses);

    // An answer (loaded, cached or missing) exists for this user and business.
    bool ready() const;
    int revision() const { return m_revision; }
    // True while there is no answer for this user and business, or it has no codes;
    // an empty set of codes denies everything. On an enrolled till the member
    // on duty's role answers instead.
    Q_INVOKABLE bool can(const QString &key) const;
    // The signed-in account's own answer, whoever is on duty.
    bool accountCan(const QString &key) const;
    // The desk asked while its till is enrolled; none: the account alone.
    void setDesk(CashierDesk *desk);

    QCoro::Task<> refresh();
    Q_INVOKABLE void requestRefresh();

Q_SIGNALS:
    void inputsChanged();
    void readyChanged();
    void answerChanged();
    void loaded(); // a load has settled, from the server or the cache

private:
    struct Answer
    {
        QString userId;
        QString businessId;
        std::optional<QSet<QString>> codes;
    };

    QString effectiveUser() const;
    void inputsUpdated();
    void keep(Answer answer);

    KeyValueSettings &m_settings;
    QPointer<ShopStore> m_store;
    QPointer<CashierDesk> m_desk;
    QString m_userId;
    QString m_businessId;
    std::optional<Answer> m_answer;
    LatestAnswer m_generation;
    int m_revision = 0;
    bool m_wasReady = false;
    bool m_enabled = true;
};

} // namespace tendaro

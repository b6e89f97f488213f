#include "LocalCashierDesk.h"

#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/ApiError.h"
#include "api/SessionStorage.h"
#include "records/Conversions.h"
#include "store/LocalDatabase.h"
#include "store/LocalShopStore.h"

#include <QCoroFuture>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

#include <sodium.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace tendaro {

namespace {

const QString kTill; // the till's own count in pin_attempts: no member

void initialiseSodium()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            qFatal("libsodium could not start");
    });
}

int intOf(const QJsonObject &source, const char *key, int fallback)
{
    const QJsonValue value = source.value(QLatin1String(key));
    return value.isDouble() ? value.toInt(fallback) : fallback;
}

QString initials(const QString &name)
{
    QString letters;
    for (const QString &word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        letters += word.front().toUpper();
        if (letters.size() == 2)
            break;
    }
    return letters;
}

// Runs on a worker: the digits' only copy is wiped after.
bool verifyPin(QByteArray hash, QByteArray secret)
{
    const bool match = crypto_pwhash_str_verify(hash.constData(), secret.constData(),
                                                static_cast<unsigned long long>(secret.size()))
        == 0;
    sodium_memzero(secret.data(), static_cast<size_t>(secret.size()));
    return match;
}

QString stamp(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

LocalCashierDesk::Rules LocalCashierDesk::Rules::fromJson(const QJsonObject &lock, const QJsonObject &answer)
{
    Rules rules;
    rules.tries = std::max(1, intOf(lock, "tries", rules.tries));
    rules.tillTries = std::max(1, intOf(lock, "till_tries", rules.tillTries));
    rules.firstLockSeconds = std::max(1, intOf(lock, "first_lock_seconds", rules.firstLockSeconds));
    rules.growth = std::max(1, intOf(lock, "growth", rules.growth));
    rules.maxLockSeconds = std::max(rules.firstLockSeconds, intOf(lock, "max_lock_seconds", rules.maxLockSeconds));
    rules.idleLockMinutes
        = std::max(0, intOf(lock, "idle_lock_minutes", intOf(answer, "idle_lock_minutes", rules.idleLockMinutes)));
    return rules;
}

QJsonObject LocalCashierDesk::Rules::toJson() const
{
    return {{QStringLiteral("tries"), tries},
            {QStringLiteral("till_tries"), tillTries},
            {QStringLiteral("first_lock_seconds"), firstLockSeconds},
            {QStringLiteral("growth"), growth},
            {QStringLiteral("max_lock_seconds"), maxLockSeconds},
            {QStringLiteral("idle_lock_minutes"), idleLockMinutes}};
}

int LocalCashierDesk::Rules::lockFor(int count, int limit) const
{
    if (count < limit)
        return 0;
    // The limit-th wrong PIN locks for the first time; each after it for longer.
    double seconds = firstLockSeconds;
    for (int extra = count - limit; extra > 0 && seconds < maxLockSeconds; --extra)
        seconds *= growth;
    return int(std::min<double>(seconds, maxLockSeconds));
}

LocalCashierDesk::LocalCashierDesk(ApiCatalogue &api, QObject *parent)
    : CashierDesk(parent)
    , m_api(api)
    , m_now([] { return QDateTime::currentDateTimeUtc(); })
{
    initialiseSodium();
    // The idle lock goes by the time of the last touch, so that reloading
    // the members at a sync does not put it off.
    m_idleTimer.setInterval(1000);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        if (m_enrolled && m_onDuty && m_rules.idleLockMinutes > 0
            && m_lastTouch.secsTo(m_now()) >= qint64(m_rules.idleLockMinutes) * 60)
            lock();
    });
    m_lockTimer.setInterval(1000);
    connect(&m_lockTimer, &QTimer::timeout, this, &LocalCashierDesk::updateLockTimer);
}

LocalCashierDesk::~LocalCashierDesk() = default;

void LocalCashierDesk::setStore(ShopStore *store)
{
    auto *local = qobject_cast<LocalShopStore *>(store);
    if (m_store == local)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = local;
    if (m_store) {
        connect(m_store, &LocalShopStore::synced, this, [this] {
            if (m_enrolled)
                refreshMembers();
        });
    }
    m_onDuty.reset();
    reload();
}

void LocalCashierDesk::setAccountRights(std::function<bool(const QString &)> can)
{
    m_accountRights = std::move(can);
}

void LocalCashierDesk::setClock(std::function<QDateTime()> now)
{
    m_now = std::move(now);
    updateLockTimer();
}

QString LocalCashierDesk::business() const
{
    return m_api.client().session().currentBusinessId().value_or(QString());
}

void LocalCashierDesk::reload()
{
    const QString businessId = business();
    m_loadedBusiness = businessId;
    m_enrolled = false;
    m_members.clear();
    m_rules = Rules();
    m_lockedUntil = QDateTime();
    m_lastApprover.reset();
    if (m_store && !businessId.isEmpty()) {
        LocalDatabase &db = m_store->database();
        const QList<QVariantMap> enrolment
            = db.select(QStringLiteral("SELECT rules_json FROM till_enrolment WHERE business_id = $1"), {businessId});
        if (!enrolment.isEmpty()) {
            m_enrolled = true;
            const QJsonObject rules
                = QJsonDocument::fromJson(enrolment.first().value(QStringLiteral("rules_json")).toString().toUtf8()).object();
            m_rules = Rules::fromJson(rules, rules);
            for (const QVariantMap &row :
                 db.select(QStringLiteral("SELECT * FROM till_members WHERE business_id = $1 ORDER BY name, member_id"),
                           {businessId})) {
                m_members.append({row.value(QStringLiteral("member_id")).toString(),
                                  row.value(QStringLiteral("user_id")).toString(),
                                  row.value(QStringLiteral("name")).toString(), row.value(QStringLiteral("role")).toString(),
                                  row.value(QStringLiteral("pin_hash")).toString(),
                                  row.value(QStringLiteral("pin_set_at")).toString()});
            }
            for (const QVariantMap &row : db.select(
                     QStringLiteral("SELECT locked_until FROM pin_attempts WHERE business_id = $1 AND locked_until IS NOT NULL"),
                     {businessId})) {
                const QDateTime until = QDateTime::fromString(row.value(QStringLiteral("locked_until")).toString(), Qt::ISODateWithMs);
                if (until.isValid() && (!m_lockedUntil.isValid() || until > m_lockedUntil))
                    m_lockedUntil = until;
            }
        }
    }
    if (m_onDuty) {
        const auto still = std::find_if(m_members.cbegin(), m_members.cend(),
                                        [this](const TillMember &member) { return member.member_id == m_onDuty->member_id; });
        if (!m_enrolled || still == m_members.cend() || !still->hasPin())
            m_onDuty.reset();
        else
            m_onDuty = *still;
    }
    applyActor();
    updateLockTimer();
    updateIdleTimer();
    Q_EMIT changed();
}

bool LocalCashierDesk::locked() const
{
    return m_enrolled && !m_onDuty;
}

QString LocalCashierDesk::memberId() const
{
    return m_onDuty ? m_onDuty->member_id : QString();
}

QString LocalCashierDesk::memberName() const
{
    return m_onDuty ? m_onDuty->name : QString();
}

QString LocalCashierDesk::memberRole() const
{
    return m_onDuty ? m_onDuty->role : QString();
}

QVariantList LocalCashierDesk::membersValue() const
{
    QVariantList list;
    for (const TillMember &member : m_members) {
        list.append(QVariantMap{{QStringLiteral("member_id"), member.member_id},
                                {QStringLiteral("name"), member.name},
                                {QStringLiteral("role"), member.role},
                                {QStringLiteral("has_pin"), member.hasPin()},
                                {QStringLiteral("initials"), initials(member.name)}});
    }
    return list;
}

int LocalCashierDesk::lockSeconds() const
{
    if (!m_lockedUntil.isValid())
        return 0;
    const qint64 left = m_now().msecsTo(m_lockedUntil);
    return left > 0 ? int((left + 999) / 1000) : 0;
}

bool LocalCashierDesk::can(const QString &permission) const
{
    if (!m_enrolled)
        return !m_accountRights || m_accountRights(permission);
    return m_onDuty && permissionsOfRole(m_onDuty->role).contains(permission);
}

void LocalCashierDesk::setProblem(const QString &text)
{
    if (m_problem == text)
        return;
    m_problem = text;
    Q_EMIT problemChanged();
}

QCoro::Task<bool> LocalCashierDesk::enrol(QString password)
{
    QPointer<LocalCashierDesk> self(this);
    const QString businessId = business();
    if (!m_store || businessId.isEmpty()) {
        setProblem(tr("This till keeps no shop data of its own, so it cannot be shared by PIN."));
        co_return false;
    }
    setProblem(QString());
    const QString deviceId = m_store->database().deviceId(businessId);
    try {
        // The service knows a till once it has synchronised.
        if (!m_store->database().tillNumber(businessId)) {
            QPointer<LocalShopStore> store = m_store;
            try {
                co_await store->sync();
            } catch (...) {
            }
            if (!self)
                co_return false;
        }
        co_await m_api.enrolTill(deviceId, password);
        if (!self)
            co_return false;
        const QJsonObject answer = co_await m_api.tillPins(deviceId);
        if (!self || business() != businessId || !m_store)
            co_return false;
        keepPins(businessId, answer);
    } catch (const ApiError &error) {
        if (!self)
            co_return false;
        if (error.status() == 401)
            setProblem(tr("That password is not right."));
        else if (error.status() == 403)
            setProblem(tr("Your role may not share this till by PIN."));
        else if (error.status() == 429)
            setProblem(tr("Too many tries. Wait a few minutes and try again."));
        else
            setProblem(error.message());
        co_return false;
    } catch (const std::exception &error) {
        if (self)
            setProblem(QString::fromUtf8(error.what()));
        co_return false;
    }
    co_return true;
}

void LocalCashierDesk::requestEnrol(const QString &password)
{
    QPointer<LocalCashierDesk> self(this);
    [](QPointer<LocalCashierDesk> desk, QString password) -> QCoro::Task<> {
        const bool ok = co_await desk->enrol(password);
        if (desk)
            Q_EMIT desk->enrolDone(ok);
    }(self, password);
}

QCoro::Task<> LocalCashierDesk::refreshMembers()
{
    QPointer<LocalCashierDesk> self(this);
    const QString businessId = business();
    if (!m_store || businessId.isEmpty() || !m_enrolled)
        co_return;
    const QString deviceId = m_store->database().deviceId(businessId);
    try {
        const QJsonObject answer = co_await m_api.tillPins(deviceId);
        if (self && m_store && business() == businessId)
            keepPins(businessId, answer);
    } catch (const ApiError &error) {
        // The owner ended the enrolment: the till is the signed-in account's again.
        if (self && m_store && business() == businessId && error.status() == 403
            && error.code() == QLatin1String("TILL_NOT_ENROLLED"))
            forgetEnrolment(businessId);
    } catch (...) {
        // Offline: the members kept last stay.
    }
}

void LocalCashierDesk::keepPins(const QString &businessId, const QJsonObject &answer)
{
    const QJsonObject body = unwrapData(answer).toObject();
    const Rules rules = Rules::fromJson(body.value(QLatin1String("lock")).toObject(), body);
    LocalDatabase &db = m_store->database();
    LocalDatabase::Transaction transaction(db);
    db.execute(QStringLiteral("INSERT INTO till_enrolment (business_id, enrolled_at, rules_json) VALUES ($1, $2, $3) "
                              "ON CONFLICT (business_id) DO UPDATE SET rules_json = excluded.rules_json"),
               {businessId, nowIso(), QString::fromUtf8(QJsonDocument(rules.toJson()).toJson(QJsonDocument::Compact))});
    // Members the service no longer lists (suspended, removed) go.
    db.execute(QStringLiteral("DELETE FROM till_members WHERE business_id = $1"), {businessId});
    for (const QJsonValue &value : body.value(QLatin1String("results")).toArray()) {
        const TillMember member = TillMember::fromJson(value.toObject());
        if (member.member_id.isEmpty())
            continue;
        db.execute(QStringLiteral("INSERT OR REPLACE INTO till_members (business_id, member_id, user_id, name, role, "
                                  "pin_hash, pin_set_at) VALUES ($1, $2, $3, $4, $5, $6, $7)"),
                   {businessId, member.member_id, member.user_id, member.name, member.role, member.pin_hash,
                    member.pin_set_at});
    }
    transaction.commit();
    reload();
}

void LocalCashierDesk::forgetEnrolment(const QString &businessId)
{
    LocalDatabase &db = m_store->database();
    LocalDatabase::Transaction transaction(db);
    db.execute(QStringLiteral("DELETE FROM till_enrolment WHERE business_id = $1"), {businessId});
    db.execute(QStringLiteral("DELETE FROM till_members WHERE business_id = $1"), {businessId});
    db.execute(QStringLiteral("DELETE FROM pin_attempts WHERE business_id = $1"), {businessId});
    transaction.commit();
    m_onDuty.reset();
    reload();
}

void LocalCashierDesk::applyActor()
{
    if (!m_store)
        return;
    // Not enrolled, or locked: the signed-in account, as before.
    if (m_enrolled && m_onDuty)
        m_store->setActor(LocalShopStore::Actor{m_onDuty->member_id, m_onDuty->name});
    else
        m_store->setActor(std::nullopt);
}

void LocalCashierDesk::asActor(const std::optional<TillMember> &who, const std::function<void()> &fn)
{
    if (who)
        m_store->setActor(LocalShopStore::Actor{who->member_id, who->name});
    try {
        fn();
    } catch (...) {
        applyActor();
        throw;
    }
    applyActor();
}

void LocalCashierDesk::clearAttempts(const QString &businessId)
{
    m_store->database().execute(QStringLiteral("DELETE FROM pin_attempts WHERE business_id = $1"), {businessId});
    m_lockedUntil = QDateTime();
}

QCoro::Task<CashierDesk::Check> LocalCashierDesk::checkPin(TillMember member, QString pin)
{
    if (lockSeconds() > 0)
        co_return Check::Locked;
    QPointer<LocalCashierDesk> self(this);
    QPointer<LocalShopStore> store = m_store;
    const QString businessId = business();
    setChecking(true);
    const auto done = qScopeGuard([self] {
        if (self)
            self->setChecking(false);
    });
    // About a third of a second of Argon2id: off the window's thread, so the
    // screen stays live.
    QFuture<bool> verifying = QtConcurrent::run(&verifyPin, member.pin_hash.toUtf8(), pin.toUtf8());
    const bool right = co_await verifying;
    if (!self)
        co_return Check::NotAllowed;
    // The till may have moved on meanwhile (another business, the members
    // pulled again): the answer is only good for the member as they were.
    const auto still = std::find_if(
        m_members.cbegin(), m_members.cend(), [&](const TillMember &m) { return m.member_id == member.member_id; });
    if (m_store != store || !m_store || business() != businessId || !m_enrolled || still == m_members.cend()
        || still->pin_hash != member.pin_hash)
        co_return Check::UnknownMember;
    if (right)
        co_return Check::Accepted;
    countWrongPin(member);
    co_return Check::WrongPin;
}

void LocalCashierDesk::countWrongPin(const TillMember &member)
{
    // Counted per member and per till in one transaction with its log row,
    // so a power cut cannot give a guesser a free try.
    const QString businessId = business();
    LocalDatabase &db = m_store->database();
    LocalDatabase::Transaction transaction(db);
    const QDateTime now = m_now();
    const auto count = [&](const QString &key, int limit) {
        const QList<QVariantMap> rows = db.select(
            QStringLiteral("INSERT INTO pin_attempts (business_id, member_id, count) VALUES ($1, $2, 1) "
                           "ON CONFLICT (business_id, member_id) DO UPDATE SET count = count + 1 RETURNING count"),
            {businessId, key});
        const int tries = rows.isEmpty() ? 1 : rows.first().value(QStringLiteral("count")).toInt();
        const int seconds = m_rules.lockFor(tries, limit);
        if (seconds > 0) {
            const QDateTime until = now.addSecs(seconds);
            db.execute(
                QStringLiteral("UPDATE pin_attempts SET locked_until = $3 WHERE business_id = $1 AND member_id = $2"),
                {businessId, key, stamp(until)});
            if (!m_lockedUntil.isValid() || until > m_lockedUntil)
                m_lockedUntil = until;
        }
        return tries;
    };
    const int memberTries = count(member.member_id, m_rules.tries);
    const int tillTries = count(kTill, m_rules.tillTries);
    asActor(member, [&] {
        m_store->recordActivity(QStringLiteral("pin_failed"), QString(), QString(),
            {{QStringLiteral("tries"), memberTries}, {QStringLiteral("till_tries"), tillTries}});
    });
    transaction.commit();
    updateLockTimer();
}

QCoro::Task<CashierDesk::Check> LocalCashierDesk::unlock(QString memberId, QString pin)
{
    if (!m_enrolled || !m_store)
        co_return Check::NotAllowed;
    if (checking())
        co_return Check::Busy;
    if (business() != m_loadedBusiness)
        reload();
    const auto found = std::find_if(
        m_members.cbegin(), m_members.cend(), [&](const TillMember &member) { return member.member_id == memberId; });
    if (found == m_members.cend())
        co_return Check::UnknownMember;
    if (!found->hasPin())
        co_return Check::NoPin;
    const TillMember member = *found;
    QPointer<LocalCashierDesk> self(this);
    const Check check = co_await checkPin(member, std::move(pin));
    if (!self)
        co_return check;
    if (check != Check::Accepted) {
        Q_EMIT changed();
        co_return check;
    }
    const std::optional<TillMember> before = m_onDuty;
    LocalDatabase &db = m_store->database();
    LocalDatabase::Transaction transaction(db);
    clearAttempts(m_loadedBusiness);
    QJsonObject details;
    if (before) {
        details.insert(QStringLiteral("from_member_id"), before->member_id);
        details.insert(QStringLiteral("from_name"), before->name);
    }
    asActor(member, [&] { m_store->recordActivity(QStringLiteral("switch"), QString(), QString(), details); });
    transaction.commit();
    m_lastApprover.reset();
    setOnDuty(member);
    updateLockTimer();
    co_return Check::Accepted;
}

void LocalCashierDesk::setOnDuty(std::optional<TillMember> member)
{
    m_onDuty = std::move(member);
    m_lastTouch = m_now();
    applyActor();
    updateIdleTimer();
    Q_EMIT changed();
}

void LocalCashierDesk::lock()
{
    if (!m_enrolled || !m_store || !m_onDuty)
        return;
    m_store->recordActivity(QStringLiteral("lock"));
    m_lastApprover.reset();
    setOnDuty(std::nullopt);
}

QCoro::Task<CashierDesk::Check> LocalCashierDesk::approve(
    QString permission, QString approverId, QString pin, QVariantMap details)
{
    if (!m_enrolled || !m_store)
        co_return Check::NotAllowed;
    if (checking())
        co_return Check::Busy;
    const auto found = std::find_if(
        m_members.cbegin(), m_members.cend(), [&](const TillMember &member) { return member.member_id == approverId; });
    if (found == m_members.cend())
        co_return Check::UnknownMember;
    if (!found->hasPin())
        co_return Check::NoPin;
    if (!permissionsOfRole(found->role).contains(permission))
        co_return Check::NotAllowed;
    const TillMember approver = *found;
    QPointer<LocalCashierDesk> self(this);
    const Check check = co_await checkPin(approver, std::move(pin));
    if (!self)
        co_return check;
    if (check != Check::Accepted) {
        Q_EMIT changed();
        co_return check;
    }
    QJsonObject row = QJsonObject::fromVariantMap(details);
    const QString amount = row.take(QStringLiteral("amount")).toVariant().toString();
    const QString subject = row.take(QStringLiteral("subject")).toString();
    row.insert(QStringLiteral("approver_member_id"), approver.member_id);
    row.insert(QStringLiteral("approver_name"), approver.name);
    row.insert(QStringLiteral("permission"), permission);
    LocalDatabase &db = m_store->database();
    LocalDatabase::Transaction transaction(db);
    clearAttempts(m_loadedBusiness);
    m_store->recordActivity(QStringLiteral("approval"), subject, amount, row);
    transaction.commit();
    m_lastApprover = approver;
    updateLockTimer();
    Q_EMIT changed();
    co_return Check::Accepted;
}

void LocalCashierDesk::touched()
{
    m_lastTouch = m_now();
}

void LocalCashierDesk::updateIdleTimer()
{
    if (m_enrolled && m_onDuty && m_rules.idleLockMinutes > 0) {
        if (!m_idleTimer.isActive())
            m_idleTimer.start();
    } else {
        m_idleTimer.stop();
    }
}

void LocalCashierDesk::updateLockTimer()
{
    if (lockSeconds() > 0) {
        if (!m_lockTimer.isActive())
            m_lockTimer.start();
    } else {
        m_lockTimer.stop();
    }
    Q_EMIT lockSecondsChanged();
}

} // namespace tendaro

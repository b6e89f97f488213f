#pragma once

#include <QJsonObject>
#include <QString>

namespace tendaro {

// One row of the till's activity log: who did what, on which till, when and
// for how much. Written in the same transaction as what it records, with
// the till's own gap-free sequence number, and sent to the service, which
// keeps it for good.
struct ActivityEntry
{
    QString client_local_id; // "act-<device>-<sequence>"
    QString device_id;
    qint64 sequence = 0; // per till, from 1
    QString member_id;
    QString member_name;
    // sale, void, refund, discount, price_override, drawer_open, shift_open,
    // shift_close, switch, lock, pin_failed, approval
    QString action;
    QString subject = {}; // the sale's, credit note's or shift's client id
    QString amount = {}; // money as text, or empty
    QJsonObject details = {}; // e.g. approver_member_id, approver_name, reason
    QString at; // ISO 8601 UTC
    // With no member named (a till nobody took over by PIN): the signed-in
    // account's user, whose member the service names.
    QString member_user_id = {};

    static ActivityEntry fromJson(const QJsonObject &source);
    QJsonObject toJson() const;

    bool operator==(const ActivityEntry &) const = default;
};

// A member who may take over an enrolled till, as the service lists them.
struct TillMember
{
    QString member_id;
    QString user_id;
    QString name;
    QString role; // owner, manager, sales_rep
    QString pin_hash; // Argon2id, libsodium's encoded form; empty: no PIN set
    QString pin_set_at;

    bool hasPin() const { return !pin_hash.isEmpty(); }
    static TillMember fromJson(const QJsonObject &source);
    QJsonObject toJson() const;

    bool operator==(const TillMember &) const = default;
};

// The role's rights as the service gives them by default (ServiceCore's
// table): what a member on duty may do at the till.
QStringList permissionsOfRole(const QString &role);

} // namespace tendaro

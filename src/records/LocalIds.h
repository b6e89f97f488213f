#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace tendaro {

// The three identifiers of the records a till can create while offline
// (Product, Customer, Sale, Expense, Supplier).
struct LocalIds
{
    QString id; // server_id when known, else client_local_id
    QString client_local_id;
    std::optional<QString> server_id;

    // server_id from the source's `id` (not empty, not 0); client_local_id
    // from the source's own, else the server id; id from those two.
    static LocalIds read(const QJsonObject &source);
    void writeTo(QJsonObject &target) const;

    // For QML: the text, or null.
    QVariant serverIdValue() const;

    bool operator==(const LocalIds &) const = default;
};

// Prefixes of newLocalId for each record type a till can create.
namespace LocalIdPrefix {
inline constexpr char Product[] = "prod";
inline constexpr char Customer[] = "cust";
inline constexpr char Sale[] = "sale";
inline constexpr char Expense[] = "exp";
inline constexpr char Supplier[] = "sup";
inline constexpr char Category[] = "cat";
inline constexpr char CreditNote[] = "cn";
} // namespace LocalIdPrefix

} // namespace tendaro

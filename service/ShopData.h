#pragma once

#include "ServiceCore.h"

#include <optional>

namespace tendaro::service {

// Reading and writing the shop records, shared by the plain routes and sync.
// `strict` answers are for a person at a form; sync is lenient, because a
// change the till already made must not block its outbox forever.

extern const QString kProductSelect;
QJsonObject productJson(const QVariantMap &row);
std::optional<QVariantMap> findProduct(ServiceCore &core, const QString &businessId, const QString &id, bool includeDeleted = false);
QVariantMap requireProduct(ServiceCore &core, const QString &businessId, const QString &id);
// The band a product takes when none is given: the business's own default,
// else B when it is VAT-registered and D when not.
QString defaultVatBand(const QVariantMap &business);
QString businessVatBand(ServiceCore &core, const QString &businessId);
// Creates or updates from a request body; `existing` absent means create.
// Without `answer` the record is not read back (an import, row after row).
QJsonObject writeProduct(ServiceCore &core, const QString &businessId, const QJsonObject &body,
                         const std::optional<QVariantMap> &existing, bool strict, bool answer = true);
void deleteProduct(ServiceCore &core, const QVariantMap &product);
// The category's id for a name, created when missing; null for an empty name.
QVariant categoryIdForName(ServiceCore &core, const QString &businessId, const QString &name);
// Lowers stock after a sale and tells the team when a product runs low.
void changeStock(ServiceCore &core, const QString &businessId, const QString &productId, double delta, bool notify);

QJsonObject customerJson(const QVariantMap &row);
std::optional<QVariantMap> findCustomer(ServiceCore &core, const QString &businessId, const QString &id);
QJsonObject writeCustomer(ServiceCore &core, const QString &businessId, const QJsonObject &body,
                          const std::optional<QVariantMap> &existing);

QJsonObject saleJson(ServiceCore &core, const QVariantMap &row);
std::optional<QVariantMap> findSale(ServiceCore &core, const QString &businessId, const QString &id);
// `created` tells a new sale from one the business already had under its client_local_id.
QJsonObject createSale(ServiceCore &core, const QString &businessId, const QString &userId, const QJsonObject &payload,
                       bool strict, const QString &createdAt = {}, bool *created = nullptr);
// Returns false when the sale was already void. voidedBy: the name of who voided it.
bool voidSale(ServiceCore &core, const QVariantMap &sale, const QString &voidedBy = {});

QJsonObject expenseJson(const QVariantMap &row);
std::optional<QVariantMap> findExpense(ServiceCore &core, const QString &businessId, const QString &id, bool includeDeleted = false);
QJsonObject writeExpense(ServiceCore &core, const QString &businessId, const QString &userId, const QJsonObject &body,
                         const std::optional<QVariantMap> &existing, const QString &createdAt = {});
void deleteExpense(ServiceCore &core, const QVariantMap &expense);

QJsonObject supplierJson(const QVariantMap &row);
std::optional<QVariantMap> findSupplier(ServiceCore &core, const QString &businessId, const QString &id);
QJsonObject writeSupplier(ServiceCore &core, const QString &businessId, const QJsonObject &body,
                          const std::optional<QVariantMap> &existing);

// A create naming a client_local_id that the business already has is a retry
// after a lost answer: the stored record ("product", "customer", "expense",
// "supplier") is the answer, whatever else the body says.
std::optional<QJsonObject> storedByLocalId(ServiceCore &core, const QString &entity, const QString &businessId, const QJsonObject &body);
// Answers the stored record (200), or creates one with `create` (201).
Reply createOnce(ServiceCore &core, const QString &entity, Context &context, const std::function<QJsonObject()> &create);

// A credit note as the service keeps it, with its lines and tenders.
QJsonObject creditNoteJson(ServiceCore &core, const QVariantMap &row);

QJsonObject shiftJson(ServiceCore &core, const QVariantMap &row);
// The cash the shift's credit notes paid back out of the drawer.
qint64 shiftCashRefunds(ServiceCore &core, const QVariantMap &shift);
// The opening float and the cash the shift's sales kept, less the cash paid back.
qint64 expectedShiftCash(ServiceCore &core, const QVariantMap &shift);

// A lookup's rows: names that start with the term first.
int lookupLimit(const Context &context);

} // namespace tendaro::service

#pragma once

#include "EtimsSettings.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tendaro::service {
class Database;
}

namespace tendaro::service::etims {

// A KRA item code: country of origin, item type, packaging unit, quantity
// unit and a seven-digit sequence, as KE2NTU0000001.
QString itemCode(qint64 sequence);

// The saveItem body of a product, under the item code the business keeps for
// it for good: the product's code is taken (from the business's sequence)
// and kept in etims_items on the first call, in the caller's transaction.
QJsonObject itemBody(Database &db, const Settings &settings, const QString &productId);

// What a signed sale or credit note did to the shelf, for KRA: the
// insertStockIO body and a saveStockMaster body per item with what is left of
// it. Movements go one at a time, and the number of the next (sarNo) is the
// branch's last one taken plus one: a movement sent again after a lost answer
// has the same number and body, and KRA answers it as the first time.
struct StockMovement
{
    QJsonObject body;
    QList<QJsonObject> masters;
};
StockMovement stockMovement(
    Database &db, const Settings &settings, const QString &documentKind, const QString &documentId);
// KRA took the movement numbered `number`.
void takeStockNumber(Database &db, const Settings &settings, qint64 number);

} // namespace tendaro::service::etims

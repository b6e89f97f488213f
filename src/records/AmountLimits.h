#pragma once

#include <QJsonObject>

namespace tendaro {

struct Product;
struct PricedSale;
struct SaleInput;

// Refuse what the service would refuse for its size before anything is stored
// or queued, so that the till never keeps a change its outbox cannot deliver.
// Each throws Error with a line for the screen.
void checkSaleAmounts(const SaleInput &input);
// The same with the input's lines as priceSale worked them out.
void checkSaleAmounts(const SaleInput &input, const PricedSale &priced);
// The price, cost price, stock and minimum stock among the given fields.
void checkProductAmounts(const QJsonObject &fields);
// The same of a whole product.
void checkProductAmounts(const Product &product);
// The amount among the given fields.
void checkExpenseAmounts(const QJsonObject &fields);

} // namespace tendaro

#pragma once

// A random basket priced as the till's cart prices it, and the sale the till
// makes of it: every line with its list price, band, discount and share of
// the cart discount.
#include "records/SaleInput.h"
#include "records/TaxMath.h"

#include <QRandomGenerator>

namespace tendaro::testing {

struct PricedBasket
{
    SaleInput input;
    BasketTotals totals;
};

inline Discount randomDiscount(QRandomGenerator &random, qint64 largestAmount)
{
    switch (random.bounded(3)) {
    case 0:
        return {};
    case 1:
        return Discount::percent(random.bounded(0, 10001)); // up to all of it
    default:
        return Discount::amount(random.bounded(qint64(0), largestAmount + 1));
    }
}

inline PricedBasket randomBasket(QRandomGenerator &random)
{
    QList<BasketLine> lines;
    const int count = 1 + int(random.bounded(8));
    for (int i = 0; i < count; ++i) {
        BasketLine line;
        line.unitPrice = random.bounded(qint64(1), qint64(500000));
        // Whole pieces, or a weighed quantity to the gram.
        line.quantity
            = random.bounded(2) ? 1000 * random.bounded(qint64(1), qint64(6)) : random.bounded(qint64(1), qint64(3000));
        line.band = VatBand(random.bounded(5));
        if (random.bounded(5) == 0)
            line.priceOverride = line.unitPrice * random.bounded(50, 151) / 100;
        line.discount = randomDiscount(random, line.unitPrice * line.quantity / 1000);
        lines.append(line);
    }
    PricedBasket basket;
    basket.totals = priceBasket(lines, randomDiscount(random, 100000));
    for (int i = 0; i < count; ++i) {
        const BasketLine &line = lines[i];
        const PricedLine &priced = basket.totals.lines[i];
        SaleItem item;
        item.name = QStringLiteral("Item %1").arg(i + 1);
        item.quantity = double(line.quantity) / 1000;
        const qint64 charged = line.priceOverride.value_or(line.unitPrice);
        item.unit_price = textFromCents(charged);
        item.list_price = textFromCents(line.unitPrice);
        item.vat_band = QString(vatBandLetter(line.band));
        // The line's own discount is what it took off the price charged.
        item.discount = textFromCents(lineGross(charged, item.quantity) - priced.total - priced.cartShare);
        item.cart_share = textFromCents(priced.cartShare);
        basket.input.items.append(item);
    }
    basket.input.discount = textFromCents(basket.totals.cartDiscount);
    basket.input.payment_method = QStringLiteral("cash");
    return basket;
}

} // namespace tendaro::testing

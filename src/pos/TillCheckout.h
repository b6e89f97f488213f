#pragma once

#include "CartModel.h"
#include "records/Sale.h"
#include "records/SaleInput.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tendaro {

class PaymentRows;
class ShiftModel;
class ShopStore;

// A sale as the till charged it: what was sent, the cart lines it took, and
// the payments' first method and change at that moment.
struct ChargedSale
{
    Sale sale;
    SaleInput input;
    QList<CartLine> lines;
    QString paymentMethod;
    double change = 0;
};

// The till's charge: whether the cart can be charged now, the totals and
// what is due or given back, and the sale sent to the store.
class TillCheckout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the till")
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    // The lines after their own discounts, and the cart's discount off them:
    // shown while the cart has a discount.
    Q_PROPERTY(bool cartDiscountVisible READ cartDiscountVisible NOTIFY changed)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY changed)
    Q_PROPERTY(QString cartDiscountLabel READ cartDiscountLabel NOTIFY changed)
    Q_PROPERTY(QString cartDiscountText READ cartDiscountText NOTIFY changed)
    // "incl. VAT KES 24.14", for a VAT-registered business.
    Q_PROPERTY(bool vatVisible READ vatVisible NOTIFY changed)
    Q_PROPERTY(QString vatText READ vatText NOTIFY changed)
    Q_PROPERTY(bool dueVisible READ dueVisible NOTIFY changed)
    Q_PROPERTY(QString dueLabel READ dueLabel NOTIFY changed)
    Q_PROPERTY(QString dueText READ dueText NOTIFY changed)
    // Tone::Error while money is due, Tone::Success for change.
    Q_PROPERTY(int dueTone READ dueTone NOTIFY changed)
    Q_PROPERTY(QString chargeText READ chargeText NOTIFY changed)
    Q_PROPERTY(bool canCharge READ canCharge NOTIFY changed)
    Q_PROPERTY(bool charging READ charging NOTIFY changed)

public:
    TillCheckout(CartModel &cart, PaymentRows &payments, ShiftModel &shift, QObject *parent = nullptr);

    void setStore(ShopStore *store);
    void setVatRegistered(bool registered);

    QString totalText() const;
    bool cartDiscountVisible() const;
    QString subtotalText() const;
    QString cartDiscountLabel() const;
    QString cartDiscountText() const;
    bool vatVisible() const;
    QString vatText() const;
    bool dueVisible() const;
    QString dueLabel() const;
    QString dueText() const;
    int dueTone() const;
    QString chargeText() const;
    bool canCharge() const;
    bool charging() const { return m_charging; }

    // Sends the cart as a sale for the customer (a customer record's fields,
    // or nothing for a walk-in sale), each line with its list price, band,
    // discount and share of the cart's. The charged lines leave the cart and
    // the payments start again; nothing when it cannot be charged now or the
    // store refused (errorReported says why). A KRA PIN given for this sale
    // goes on it in place of the customer's (empty: none).
    QCoro::Task<std::optional<ChargedSale>> charge(std::optional<QVariantMap> customer,
                                                   std::optional<QString> taxPin = std::nullopt);
    // What charge() would send now.
    SaleInput saleInput(const std::optional<QVariantMap> &customer, const std::optional<QString> &taxPin = std::nullopt) const;

Q_SIGNALS:
    void changed();
    // The till's error line: a failure, or empty to clear it.
    void errorReported(const QString &text);

private:
    // Takes the rows' payments to the shop for the sale; false when another
    // till has one (its row is let go and the error line says so).
    QCoro::Task<bool> claimPayments(QString saleKey);

    CartModel &m_cart;
    PaymentRows &m_payments;
    ShiftModel &m_shift;
    QPointer<ShopStore> m_store;
    bool m_charging = false;
    bool m_vatRegistered = false;
};

} // namespace tendaro

#pragma once

#include "LocalIds.h"
#include "Sale.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tendaro {

// What a credit note gives back of one line of its sale.
struct CreditNoteItem
{
    Q_GADGET
    Q_PROPERTY(int line MEMBER line)
    Q_PROPERTY(QString product_id MEMBER product_id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(double quantity MEMBER quantity)
    Q_PROPERTY(QString amount MEMBER amount)
    Q_PROPERTY(QString vat MEMBER vat)
    Q_PROPERTY(QString vat_band MEMBER vat_band)
    Q_PROPERTY(bool restock MEMBER restock)

public:
    int line = -1; // the line's place in the sale's items, from 0
    QString product_id = {};
    QString product_client_local_id = {};
    QString name = {};
    double quantity = 0;
    QString amount = QStringLiteral("0.00"); // given back, VAT inside
    QString vat = QStringLiteral("0.00");
    QString vat_band = {};
    bool restock = true; // back on the shelf; off for spoilt goods

    static CreditNoteItem fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    bool operator==(const CreditNoteItem &) const = default;
};

// Goods taken back against a sale: what came back, what was paid back and
// how, and why. Numbered in the till's receipt series.
struct CreditNote : LocalIds
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString client_local_id MEMBER client_local_id)
    Q_PROPERTY(QString sale_id MEMBER sale_id)
    Q_PROPERTY(QString sale_receipt_number MEMBER sale_receipt_number)
    Q_PROPERTY(QString total MEMBER total)
    Q_PROPERTY(QString vat MEMBER vat)
    Q_PROPERTY(QString reason MEMBER reason)
    Q_PROPERTY(QString reason_text MEMBER reason_text)
    Q_PROPERTY(QString cashier MEMBER cashier)
    Q_PROPERTY(QString receipt_number MEMBER receipt_number)
    Q_PROPERTY(QString created_at MEMBER created_at)
    Q_PROPERTY(tendaro::EtimsStatus etims MEMBER etims)

public:
    // The sale as the till knew it: its server id when known, else its own.
    QString sale_id = {};
    QString sale_client_local_id = {};
    QString sale_receipt_number = {};
    std::optional<QString> customer_id = {};
    QList<CreditNoteItem> items = {};
    // Paid back: "cash" out of the drawer, "mpesa" sent from the shop's
    // phone (reference: its code) or "account", off what the customer owes.
    QList<SalePayment> tenders = {};
    QString total = QStringLiteral("0.00");
    QString vat = QStringLiteral("0.00");
    QString reason = {}; // one of refundReasons()
    QString reason_text = {}; // the words for "other", or more
    QString cashier = {};
    QString receipt_number = {};
    QString created_at = {};
    EtimsStatus etims = {}; // KRA's invoice of it, as the service last said

    static CreditNote fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    bool operator==(const CreditNote &) const = default;
};

// The reasons a till offers, as stored: damaged, expired, wrong_item,
// changed_mind, price_error, other.
const QStringList &refundReasons();

// What the till hands to createCreditNote. The amounts are worked out by the
// store from the sale's own lines (RefundMath), never taken from here.
struct CreditNoteInput
{
    QString client_local_id; // the store makes one when empty
    QString sale_key; // the sale's id or client id
    struct Line
    {
        int line = -1;
        double quantity = 0;
        bool restock = true;
    };
    QList<Line> lines;
    // Methods and amounts; they must add up to what the lines give back.
    QList<SalePayment> tenders;
    QString reason;
    QString reason_text;
    QString cashier;
};

} // namespace tendaro

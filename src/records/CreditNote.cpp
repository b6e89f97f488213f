#include "CreditNote.h"

#include "RecordFields.h"

#include <QJsonArray>

namespace tendaro {

using namespace detail;

CreditNoteItem CreditNoteItem::fromJson(const QJsonValue &value)
{
    const QJsonObject source = value.toObject();
    CreditNoteItem item;
    const QJsonValue line = source.value(QLatin1String("line"));
    item.line = line.isDouble() ? line.toInt(-1) : -1;
    item.product_id = text(source, "product_id");
    item.product_client_local_id = text(source, "product_client_local_id");
    item.name = text(source, "name", "product_name");
    item.quantity = number(source, "quantity");
    item.amount = text(source, "amount", QStringLiteral("0.00"));
    item.vat = text(source, "vat", QStringLiteral("0.00"));
    item.vat_band = text(source, "vat_band");
    item.restock = source.value(QLatin1String("restock")).toBool(true);
    return item;
}

QJsonObject CreditNoteItem::toJson() const
{
    QJsonObject json{
        {QStringLiteral("line"), line},
        {QStringLiteral("product_id"), product_id},
        {QStringLiteral("name"), name},
        {QStringLiteral("quantity"), quantity},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("vat"), vat},
        {QStringLiteral("restock"), restock},
    };
    if (!product_client_local_id.isEmpty())
        json.insert(QStringLiteral("product_client_local_id"), product_client_local_id);
    if (!vat_band.isEmpty())
        json.insert(QStringLiteral("vat_band"), vat_band);
    return json;
}

CreditNote CreditNote::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    CreditNote note;
    static_cast<LocalIds &>(note) = LocalIds::read(source);
    note.sale_id = text(source, "sale_id");
    note.sale_client_local_id = text(source, "sale_client_local_id");
    note.sale_receipt_number = text(source, "sale_receipt_number");
    const QString customerId = text(source, "customer_id");
    if (!customerId.isEmpty())
        note.customer_id = customerId;
    for (const QJsonValue &item : listOrEmpty(source, "items"))
        note.items.append(CreditNoteItem::fromJson(item));
    for (const QJsonValue &tender : listOrEmpty(source, "tenders"))
        note.tenders.append(SalePayment::fromJson(tender));
    note.total = text(source, "total", QStringLiteral("0.00"));
    note.vat = text(source, "vat", QStringLiteral("0.00"));
    note.reason = text(source, "reason");
    note.reason_text = text(source, "reason_text");
    note.cashier = text(source, "cashier");
    note.receipt_number = text(source, "receipt_number");
    note.created_at = text(source, "created_at");
    note.etims = EtimsStatus::fromJson(source.value(QLatin1String("etims")));
    return note;
}

QJsonObject CreditNote::toJson() const
{
    QJsonArray itemList;
    for (const CreditNoteItem &item : items)
        itemList.append(item.toJson());
    QJsonArray tenderList;
    for (const SalePayment &tender : tenders)
        tenderList.append(tender.toJson());
    QJsonObject object{
        {QStringLiteral("sale_id"), sale_id},
        {QStringLiteral("sale_client_local_id"), sale_client_local_id},
        {QStringLiteral("sale_receipt_number"), sale_receipt_number},
        {QStringLiteral("customer_id"), jsonOrNull(customer_id)},
        {QStringLiteral("items"), itemList},
        {QStringLiteral("tenders"), tenderList},
        {QStringLiteral("total"), total},
        {QStringLiteral("vat"), vat},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("reason_text"), reason_text},
        {QStringLiteral("cashier"), cashier},
        {QStringLiteral("receipt_number"), receipt_number},
        {QStringLiteral("created_at"), created_at},
    };
    if (!etims.isEmpty())
        object.insert(QStringLiteral("etims"), etims.toJson());
    writeTo(object);
    return object;
}

const QStringList &refundReasons()
{
    static const QStringList reasons{QStringLiteral("damaged"),      QStringLiteral("expired"),
                                     QStringLiteral("wrong_item"),   QStringLiteral("changed_mind"),
                                     QStringLiteral("price_error"),  QStringLiteral("other")};
    return reasons;
}

} // namespace tendaro

// Every record's reader of loose server JSON (fromJson), on any JSON the
// server or a till could send: the document itself, each member of an array
// or object, and the record wrapped in "data". A record read back from its
// own toJson() must come out the same, identifiers aside: the till keeps
// records in that form (the signed-in user, a customer or expense being
// edited) and reads them again.

#include "FuzzSupport.h"
#include "records/Records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <type_traits>

using namespace tendaro;

namespace {

template<typename T> void readAs(const QJsonValue &value, const char *name)
{
    const T record = T::fromJson(value);
    T again = T::fromJson(record.toJson());
    // toJson's "id" is the server id or else the local one, for showing; the
    // store puts the identifiers back itself when it reads a record again.
    if constexpr (std::is_base_of_v<LocalIds, T>)
        static_cast<LocalIds &>(again) = static_cast<const LocalIds &>(record);
    if (!(again == record))
        fuzz::finding(QStringLiteral("%1 changed on its way through toJson: %2 became %3")
                          .arg(QLatin1String(name),
                               QString::fromUtf8(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact)),
                               QString::fromUtf8(QJsonDocument(again.toJson()).toJson(QJsonDocument::Compact))));
}

void readAll(const QJsonValue &value)
{
    readAs<Business>(value, "Business");
    readAs<Category>(value, "Category");
    readAs<Claim>(value, "Claim");
    readAs<Customer>(value, "Customer");
    readAs<Expense>(value, "Expense");
    readAs<Invitation>(value, "Invitation");
    readAs<Member>(value, "Member");
    readAs<Product>(value, "Product");
    readAs<PurchaseOrder>(value, "PurchaseOrder");
    readAs<Requisition>(value, "Requisition");
    readAs<Rfq>(value, "Rfq");
    readAs<SaleItem>(value, "SaleItem");
    readAs<SalePayment>(value, "SalePayment");
    readAs<Sale>(value, "Sale");
    readAs<Shift>(value, "Shift");
    readAs<Supplier>(value, "Supplier");
    readAs<User>(value, "User");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(fuzz::bytes(data, size));
    const QJsonValue root = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    readAll(root);
    readAll(QJsonObject{{QStringLiteral("data"), root}});
    if (document.isArray()) {
        for (const QJsonValue &member : document.array())
            readAll(member);
    } else {
        for (const QJsonValue &member : document.object())
            readAll(member);
    }
    return 0;
}

#include "PickerKinds.h"

#include "records/Error.h"
#include "records/Limits.h"
#include "shell/Formatting.h"
#include "store/ShopStore.h"

#include <QCoreApplication>
#include <QPointer>

namespace tendaro {

namespace {

QString field(const QVariantMap &item, const char *name)
{
    const QVariant value = item.value(QLatin1String(name));
    return value.isNull() ? QString() : value.toString();
}

QString joined(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(QStringLiteral(" · "));
}

// A quantity as people write it: 12, 2.5, never 1e+06.
QString quantityText(double value)
{
    // Fixed notation with three decimals, then trailing zeros and the point are cut: 2.5 goes from
    // "2.500" to "2.5". The loop needs a point in the text, so 10 goes from "10.000" to "10" and
    // stops there instead of becoming "1".
    QString text = QString::number(value, 'f', 3);
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    // A tiny negative value such as -0.0001 is rounded to "-0.000" and trimmed to "-0", so the
    // sign has to be dropped.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The task is taken by value so that the coroutine owns it while suspended. A failure in the
// lookup passes through the co_await to whoever awaits the maps.
template <typename T> QCoro::Task<QVariantList> asMaps(QCoro::Task<QList<T>> task)
{
    const QList<T> rows = co_await std::move(task);
    QVariantList maps;
    maps.reserve(rows.size());
    for (const T &row : rows)
        maps.append(row.toJson().toVariantMap());
    co_return maps;
}

} // namespace

QString customerDetail(const QVariantMap &customer)
{
    // A balance that is empty, zero or not a number owes nothing.
    const QString balance = field(customer, "balance").trimmed();
    bool number = false;
    const double owed = balance.toDouble(&number);
    const QString owes = number && owed != 0 ? QCoreApplication::translate("PickerKinds", "Owes %1").arg(formatKes(balance, displayLocale())) : QString();
    return joined({field(customer, "phone"), owes});
}

QString productDetail(const QVariantMap &product)
{
    const QString unit = field(product, "unit").trimmed();
    const QString stock = quantityText(product.value(QStringLiteral("stock_qty")).toDouble()) + QLatin1Char(' ')
                          + (unit.isEmpty() ? QCoreApplication::translate("PickerKinds", "pcs") : unit);
    return joined({formatKes(product.value(QStringLiteral("price")), displayLocale()), stock, field(product, "sku")});
}

QString supplierDetail(const QVariantMap &supplier)
{
    return joined({field(supplier, "code"), field(supplier, "phone"), field(supplier, "status").toLower()});
}

PickerFunctions pickerFunctions(const QString &kind)
{
    // The inner lambda keeps the bare pointer, so name has to outlive it, as the string literals
    // passed below do.
    const auto byField = [](const char *name) {
        return [name](const QVariantMap &item) { return field(item, name); };
    };
    if (kind == QLatin1String("customer"))
        return {byField("id"), byField("name"), &customerDetail};
    if (kind == QLatin1String("product"))
        return {byField("id"), byField("name"), &productDetail};
    if (kind == QLatin1String("supplier")) {
        // The server's id identifies a supplier when there is one; a record without it falls back
        // to its own id, so it still has a key.
        const auto key = [](const QVariantMap &item) {
            const QString server = field(item, "server_id");
            return server.isEmpty() ? field(item, "id") : server;
        };
        return {key, byField("legal_name"), &supplierDetail};
    }
    // Categories have no second line: detail is an empty std::function, and calling it would
    // throw.
    if (kind == QLatin1String("category"))
        return {byField("id"), byField("name"), {}};
    return {};
}

QString pickerPlaceholder(const QString &kind)
{
    if (kind == QLatin1String("customer"))
        return QCoreApplication::translate("PickerKinds", "Type a customer name or phone");
    if (kind == QLatin1String("product"))
        return QCoreApplication::translate("PickerKinds", "Type a product name, SKU or barcode");
    if (kind == QLatin1String("supplier"))
        return QCoreApplication::translate("PickerKinds", "Type a supplier name or code");
    return {};
}

LookupRule::Lookup pickerLookup(const QString &kind, ShopStore *store, int limit, const QString &status)
{
    if (!store)
        return {};
    QPointer<ShopStore> guard(store);
    LookupOptions options;
    if (limit > 0)
        options.limit = limit;
    options.status = status;
    const auto live = [guard] {
        if (!guard)
            throw Error(QCoreApplication::translate("PickerKinds", "The shop data is not open"));
        return guard.data();
    };
    if (kind == QLatin1String("customer"))
        return [live, options](QString text) { return asMaps(live()->lookupCustomers(std::move(text), options)); };
    if (kind == QLatin1String("product"))
        return [live, options](QString text) { return asMaps(live()->lookupProducts(std::move(text), options)); };
    if (kind == QLatin1String("supplier"))
        return [live, options](QString text) { return asMaps(live()->lookupSuppliers(std::move(text), options)); };
    if (kind == QLatin1String("category"))
        return [live, options](QString text) { return asMaps(live()->lookupCategories(std::move(text), options)); };
    return {};
}

} // namespace tendaro

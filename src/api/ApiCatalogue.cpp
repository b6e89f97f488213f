#include "ApiCatalogue.h"

#include "ApiError.h"
#include "SessionStorage.h"
#include "records/Conversions.h"
#include "records/Error.h"
#include "records/PermissionKeys.h"

#include <QCoreApplication>

namespace tendaro {

namespace {

// Wrap each caller-supplied value in this before it goes into a path. A raw slash or question mark
// inside an id or a barcode would otherwise change which endpoint is addressed.
QString seg(const QString &value) { return ApiClient::pathSegment(value); }

// Converts a single-record answer: the envelope comes off first, then the record type reads what
// is left. There is no check for an empty body here, so calls that may get one, such as barcode()
// and currentShift(), test it themselves instead of using this.
template<typename T>
T one(const QJsonValue &body)
{
    return T::fromJson(unwrapData(body));
}

// Converts a whole list answer at once, keeping the server's order. Rows are not filtered: five
// entries in the list give five records. The answer goes to extractList() as received, without a
// prior unwrapData().
template<typename T>
QList<T> many(const QJsonValue &body)
{
    QList<T> rows;
    const QJsonArray list = extractList(body);
    rows.reserve(list.size());
    for (const QJsonValue &row : list)
        rows.append(T::fromJson(row));
    return rows;
}

// Wraps T::fromJson in a lambda without captures, so requestPage() and requestLookup() can apply
// it to their rows with no lifetime to look after. Its T must be the record type named in the
// request.
template<typename T>
auto normaliser()
{
    return [](const QJsonValue &value) { return T::fromJson(value); };
}

// Evaluated once per request, so calling an operation again asks for another header instead of
// repeating the earlier one. A retry that must count as the same request cannot be made by calling
// the method twice.
HeaderItems idempotent() { return {ApiClient::idempotencyHeader()}; }

// Covers the forms in which "no record" can arrive: null, undefined, {} and "". An empty array is
// not among them, so [] counts as an answer, as do false and 0.
bool isEmptyAnswer(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined() || (value.isObject() && value.toObject().isEmpty())
        || (value.isString() && value.toString().isEmpty());
}

} // namespace

// Authentication

QCoro::Task<QJsonObject> ApiCatalogue::login(QString phone, QString password)
{
    const QJsonObject body{{QStringLiteral("phone"), phone}, {QStringLiteral("password"), password}};
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/auth/login/"), body);
    // toObject() gives an empty object when the body is anything else, so callers must check for
    // the fields they need. Nothing is stored in the session here; the caller receives the body
    // and decides what to keep.
    co_return unwrapData(answer).toObject();
}

QCoro::Task<QJsonObject> ApiCatalogue::registerAccount(QString fullName, QString phone, QString email, QString password)
{
    QJsonObject body{{QStringLiteral("full_name"), fullName}, {QStringLiteral("phone"), phone}};
    // The email is optional, and an empty one is left out of the body altogether instead of being
    // sent as "".
    if (!email.isEmpty())
        body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("password"), password);
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/auth/register/"), body);
    co_return unwrapData(answer).toObject();
}

QCoro::Task<QJsonObject> ApiCatalogue::verifyRegistration(QString phone, QString otp)
{
    const QJsonObject body{{QStringLiteral("phone"), phone}, {QStringLiteral("otp"), otp}};
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/auth/register/verify/"), body);
    co_return unwrapData(answer).toObject();
}

QCoro::Task<QJsonObject> ApiCatalogue::resendRegistrationOtp(QString phone)
{
    const QJsonObject body{{QStringLiteral("phone"), phone}};
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/auth/register/resend-otp/"), body);
    co_return unwrapData(answer).toObject();
}

// Sends the token it is given and discards the answer. This method changes no session state
// itself, so local sign-out is a separate step for the caller.
QCoro::Task<> ApiCatalogue::logout(QString refreshToken)
{
    const QJsonObject body{{QStringLiteral("refresh_token"), refreshToken}};
    co_await m_client.post(QStringLiteral("/auth/logout/"), body);
}

QCoro::Task<> ApiCatalogue::deactivateAccount(std::optional<QString> refreshToken)
{
    QJsonObject body;
    // A missing token and an empty one are treated alike: the key is omitted, and the request goes
    // out with an empty body.
    if (refreshToken && !refreshToken->isEmpty())
        body.insert(QStringLiteral("refresh_token"), *refreshToken);
    co_await m_client.post(QStringLiteral("/auth/deactivate/"), body);
}

QCoro::Task<User> ApiCatalogue::me()
{
    const QJsonValue answer = co_await m_client.get(QStringLiteral("/auth/me/"));
    co_return one<User>(answer);
}

// Businesses and permissions

QCoro::Task<QList<Business>> ApiCatalogue::businesses()
{
    const QJsonValue answer = co_await m_client.get(QStringLiteral("/businesses/"));
    co_return many<Business>(answer);
}

QCoro::Task<Business> ApiCatalogue::createBusiness(QJsonObject fields)
{
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/businesses/"), fields);
    co_return one<Business>(answer);
}

QCoro::Task<Business> ApiCatalogue::updateBusiness(QString id, QJsonObject fields)
{
    const QJsonValue answer = co_await m_client.patch(QStringLiteral("/businesses/%1/").arg(seg(id)), QJsonValue(fields));
    co_return one<Business>(answer);
}

// Tries the known shapes in a fixed order: a bare array, a "permissions" object of flags, a role
// with "permission_codes", and last whatever list extractList() finds. The first shape that
// matches decides the result, even when it yields no codes.
QStringList ApiCatalogue::permissionCodes(const QJsonValue &answer)
{
    const QJsonValue body = unwrapData(answer);
    if (body.isArray())
        return permissionKeysFromJson(body);
    const QJsonObject object = body.toObject(); // null reads as an empty object
    const QJsonValue permissions = object.value(QLatin1String("permissions"));
    // Flags count only when they are a real JSON true. For example {"a": true, "b": false, "c": 1}
    // yields just "a". If no flag is true the result is an empty list, and the role below is not
    // consulted.
    if (permissions.isObject()) {
        QStringList codes;
        const QJsonObject flags = permissions.toObject();
        for (auto it = flags.begin(); it != flags.end(); ++it) {
            if (it.value().isBool() && it.value().toBool())
                codes << it.key();
        }
        return codes;
    }
    // Reached when "permissions" is absent or is not an object. The array check matters: a role
    // without a proper "permission_codes" array falls through to the general list search.
    const QJsonValue role = object.value(QLatin1String("role"));
    if (role.isObject() && role.toObject().value(QLatin1String("permission_codes")).isArray())
        return permissionKeysFromJson(role.toObject().value(QLatin1String("permission_codes")));
    return permissionKeysFromJson(extractList(body));
}

QCoro::Task<QStringList> ApiCatalogue::myPermissions()
{
    const QJsonValue answer = co_await m_client.get(QStringLiteral("/members/permissions/me/"));
    co_return permissionCodes(answer);
}

// Products and categories

QCoro::Task<Page<Product>> ApiCatalogue::listProducts(ListQuery query)
{
    co_return co_await m_client.requestPage<Product>(QStringLiteral("/products/"), query, normaliser<Product>());
}

QCoro::Task<QList<Product>> ApiCatalogue::lookupProducts(QString text, LookupOptions options)
{
    co_return co_await m_client.requestLookup<Product>(QStringLiteral("/products/lookup/"), text, options,
                                                       normaliser<Product>());
}

// Looks up one product by its code. Callers cannot tell an unknown code from a failed request,
// since both come back as an empty optional; use another call where that difference matters.
QCoro::Task<std::optional<Product>> ApiCatalogue::barcode(QString code)
{
    const QString path = QStringLiteral("/products/barcode/%1/").arg(seg(code));
    QJsonValue answer;
    // Only the request sits inside the try. An exception thrown while converting a record that did
    // arrive still reaches the caller.
    try {
        answer = co_await m_client.get(path);
    } catch (...) {
        co_return std::nullopt;
    }
    const QJsonValue record = unwrapData(answer);
    // A successful answer can still carry no product. Without this test {} or null would be turned
    // into a Product with nothing in it.
    if (!record.isObject() || record.toObject().isEmpty())
        co_return std::nullopt;
    co_return Product::fromJson(record);
}

QCoro::Task<Product> ApiCatalogue::createProduct(QJsonObject fields)
{
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/products/"), fields);
    co_return one<Product>(answer);
}

// The fields go out by PUT exactly as given. Nothing is merged with the current record here, so
// the caller decides which fields the request must contain.
QCoro::Task<Product> ApiCatalogue::updateProduct(QString id, QJsonObject fields)
{
    const QJsonValue answer = co_await m_client.put(QStringLiteral("/products/%1/").arg(seg(id)), fields);
    co_return one<Product>(answer);
}

// The quantity is sent as a JSON number, unlike the money amounts in recordPayment() and
// openShift(), which travel as text and so avoid floating-point rounding.
QCoro::Task<Product> ApiCatalogue::setStock(QString id, double stockQty)
{
    const QJsonObject body{{QStringLiteral("stock_qty"), stockQty}};
    const QJsonValue answer = co_await m_client.patch(QStringLiteral("/products/%1/stock/").arg(seg(id)), body);
    co_return one<Product>(answer);
}

QCoro::Task<> ApiCatalogue::deleteProduct(QString id)
{
    co_await m_client.del(QStringLiteral("/products/%1/").arg(seg(id)));
}

QCoro::Task<Page<Category>> ApiCatalogue::listCategories(ListQuery query)
{
    co_return co_await m_client.requestPage<Category>(QStringLiteral("/products/categories/"), query,
                                                      normaliser<Category>());
}

QCoro::Task<QList<Category>> ApiCatalogue::lookupCategories(QString text, LookupOptions options)
{
    co_return co_await m_client.requestLookup<Category>(QStringLiteral("/products/categories/lookup/"), text, options,
                                                        normaliser<Category>());
}

QCoro::Task<Category> ApiCatalogue::createCategory(QString name)
{
    const QJsonObject body{{QStringLiteral("name"), name}};
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/products/categories/"), body);
    co_return one<Category>(answer);
}

QCoro::Task<> ApiCatalogue::renameCategory(QString id, QString name)
{
    const QJsonObject body{{QStringLiteral("name"), name}};
    co_await m_client.put(QStringLiteral("/products/categories/%1/").arg(seg(id)), body);
}

QCoro::Task<> ApiCatalogue::deleteCategory(QString id, std::optional<QString> reassignTo)
{
    // The key is sent even when there is no target category: an absent reassignTo becomes an
    // explicit JSON null, so the server sees a stated choice and not a missing field. An empty
    // string is passed on as it is.
    const QJsonObject body{{QStringLiteral("reassign_to"), reassignTo ? QJsonValue(*reassignTo) : QJsonValue(QJsonValue::Null)}};
    co_await m_client.del(QStringLiteral("/products/categories/%1/").arg(seg(id)), body);
}

// Builds the ApiRequest by hand and uses send(), because the payload is an uploaded file and not a
// JSON body like those of the neighbouring calls.
QCoro::Task<ImportSummary> ApiCatalogue::importProducts(ImportFile file)
{
    ApiRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/products/import/");
    request.upload = UploadFile{QStringLiteral("file"), file.name, file.mediaType, file.content};
    const QJsonValue answer = co_await m_client.send(std::move(request));
    // The counts are a courtesy of the server; an answer without them is no failure.
    const QJsonObject body = unwrapData(answer).toObject();
    ImportSummary summary;
    // Either key is enough to mark the summary as counted. With neither, the summary keeps its
    // defaults and callers should look at counted before showing numbers.
    if (body.contains(QStringLiteral("created")) || body.contains(QStringLiteral("updated"))) {
        summary.counted = true;
        summary.added = int(toNumber(body.value(QStringLiteral("created"))));
        summary.updated = int(toNumber(body.value(QStringLiteral("updated"))));
        const QJsonValue errors = body.value(QStringLiteral("errors"));
        // "errors" may be a list of problems or a plain number. A list is measured by its length,
        // so two entries give refused = 2; anything else is read through toNumber().
        summary.refused = errors.isArray() ? int(errors.toArray().size()) : int(toNumber(errors));
    }
    co_return summary;
}

// Customers

QCoro::Task<Page<Customer>> ApiCatalogue::listCustomers(ListQuery query)
{
    co_return co_await m_client.requestPage<Customer>(QStringLiteral("/customers/"), query, normaliser<Customer>());
}

QCoro::Task<QList<Customer>> ApiCatalogue::lookupCustomers(QString text, LookupOptions options)
{
    co_return co_await m_client.requestLookup<Customer>(
        QStringLiteral("/customers/lookup/"), text, options, [](const QJsonValue &value) {
            // Lookup rows may name the balance "current_balance", so it is copied to "balance"
            // before Customer reads the row. {"current_balance": "12.50"} gains "balance":
            // "12.50". An existing "balance" wins, even when it is null.
            QJsonObject entry = value.toObject();
            if (!entry.contains(QLatin1String("balance")) && entry.contains(QLatin1String("current_balance")))
                entry.insert(QStringLiteral("balance"), entry.value(QLatin1String("current_balance")));
            return Customer::fromJson(entry);
        });
}

QCoro::Task<Customer> ApiCatalogue::createCustomer(QJsonObject fields)
{
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/customers/"), fields);
    co_return one<Customer>(answer);
}

QCoro::Task<Customer> ApiCatalogue::updateCustomer(QString id, QJsonObject fields)
{
    const QJsonValue answer = co_await m_client.put(QStringLiteral("/customers/%1/").arg(seg(id)), fields);
    co_return one<Customer>(answer);
}

// The amount is passed on as text without parsing or range checks. "notes" is always in the body,
// as an empty string when none was given.
QCoro::Task<> ApiCatalogue::recordPayment(QString customerId, QString amount, QString paymentMethod,
                                          std::optional<QString> notes)
{
    const QJsonObject body{{QStringLiteral("amount"), amount},
                           {QStringLiteral("payment_method"), paymentMethod},
                           {QStringLiteral("notes"), notes.value_or(QString())}};
    co_await m_client.post(QStringLiteral("/customers/%1/payments/").arg(seg(customerId)), body);
}

// Sales and shifts

QCoro::Task<Page<Sale>> ApiCatalogue::listSales(ListQuery query)
{
    co_return co_await m_client.requestPage<Sale>(QStringLiteral("/sales/"), query, normaliser<Sale>());
}

QCoro::Task<Sale> ApiCatalogue::createSale(SaleInput input)
{
    // A caller that already holds a local id keeps it, so sending the same sale again carries the
    // same id. A generated id is not written back to the caller's input, which is a copy here; set
    // client_local_id beforehand if it must be known or reused.
    const QString localId = input.client_local_id.isEmpty() ? newLocalId(QStringLiteral("sale")) : input.client_local_id;
    const QJsonObject body = salePayload(input, localId);
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/sales/"), body);
    co_return one<Sale>(answer);
}

QCoro::Task<Page<CreditNote>> ApiCatalogue::listCreditNotes(ListQuery query)
{
    co_return co_await m_client.requestPage<CreditNote>(QStringLiteral("/credit-notes/"), query, normaliser<CreditNote>());
}

QCoro::Task<QList<CreditNote>> ApiCatalogue::creditNotesOf(QString saleId)
{
    ListQuery query;
    query.pageSize = 100;
    query.filters.insert(QStringLiteral("sale"), saleId);
    co_return (co_await listCreditNotes(query)).rows;
}

// Voiding is a DELETE on the sale with no body, so no reason travels with it.
QCoro::Task<> ApiCatalogue::voidSale(QString id)
{
    co_await m_client.del(QStringLiteral("/sales/%1/").arg(seg(id)));
}

namespace {

// A whole number of the answer at least 1; the fallback for anything else.
qint64 wholeNumber(const QJsonObject &body, QLatin1String key, qint64 fallback)
{
    const double value = toNumber(body.value(key), 0);
    return value >= 1 && value < 1e15 ? qint64(value) : fallback;
}

TillRegistration tillRegistration(const QJsonObject &body)
{
    TillRegistration registration;
    const qint64 number = wholeNumber(body, QLatin1String("number"), 0);
    registration.number = number <= 999999 ? int(number) : 0;
    registration.receipt_next = wholeNumber(body, QLatin1String("receipt_next"), 1);
    registration.z_next = wholeNumber(body, QLatin1String("z_next"), 1);
    return registration;
}

} // namespace

QCoro::Task<TillRegistration> ApiCatalogue::registerTill(QString deviceId)
{
    QJsonObject body;
    body.insert(QStringLiteral("device_id"), deviceId);
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/tills/"), body);
    co_return tillRegistration(unwrapData(answer).toObject());
}

QCoro::Task<MpesaRequest> ApiCatalogue::requestMpesaPayment(QString sale, QString phone, QString amount)
{
    const QJsonObject body{{QStringLiteral("sale"), sale}, {QStringLiteral("phone"), phone}, {QStringLiteral("amount"), amount}};
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/mpesa/requests/"), body);
    co_return one<MpesaRequest>(answer);
}

QCoro::Task<MpesaRequest> ApiCatalogue::mpesaRequest(QString id, bool check)
{
    QueryItems query;
    if (check)
        query.append({QStringLiteral("check"), QStringLiteral("1")});
    const QJsonValue answer = co_await m_client.get(QStringLiteral("/mpesa/requests/%1/").arg(seg(id)), query);
    co_return one<MpesaRequest>(answer);
}

QCoro::Task<QList<MpesaPayment>> ApiCatalogue::mpesaPayments(bool unclaimedOnly)
{
    QueryItems query{{QStringLiteral("page_size"), QStringLiteral("100")}};
    if (unclaimedOnly)
        query.append({QStringLiteral("unclaimed"), QStringLiteral("1")});
    const QJsonValue answer = co_await m_client.get(QStringLiteral("/mpesa/payments/"), query);
    co_return many<MpesaPayment>(answer);
}

QCoro::Task<MpesaPayment> ApiCatalogue::claimMpesaPayment(QString transId, QString sale)
{
    const QJsonObject body{{QStringLiteral("sale"), sale}};
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/mpesa/payments/%1/claim/").arg(seg(transId)), body);
    co_return one<MpesaPayment>(answer);
}

QCoro::Task<std::optional<Shift>> ApiCatalogue::currentShift()
{
    const QJsonValue answer = co_await m_client.get(QStringLiteral("/sales/shifts/current/"));
    const QJsonValue record = unwrapData(answer);
    // An empty answer means there is no current shift and is an ordinary result. Request failures
    // are not caught here, so unlike barcode() the two cases stay distinct.
    if (isEmptyAnswer(record))
        co_return std::nullopt;
    co_return Shift::fromJson(record);
}

QCoro::Task<Shift> ApiCatalogue::openShift(QString openingFloat, QString notes)
{
    const QJsonObject body{{QStringLiteral("opening_float"), openingFloat}, {QStringLiteral("notes"), notes}};
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/sales/shifts/"), body);
    co_return one<Shift>(answer);
}

QCoro::Task<Shift> ApiCatalogue::closeShift(QString id, QString closingCash, QString notes)
{
    const QJsonObject body{{QStringLiteral("closing_cash"), closingCash}, {QStringLiteral("notes"), notes}};
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/sales/shifts/%1/close/").arg(seg(id)), body);
    co_return one<Shift>(answer);
}

// Expenses

QCoro::Task<Page<Expense>> ApiCatalogue::listExpenses(ListQuery query)
{
    co_return co_await m_client.requestPage<Expense>(QStringLiteral("/expenses/"), query, normaliser<Expense>());
}

QCoro::Task<Expense> ApiCatalogue::createExpense(QJsonObject input)
{
    QJsonObject body;
    // Copies just these four keys and drops the rest of the input. A missing key is sent as "",
    // while a key that is present with null stays null: {"title": "Rent", "amount": "50"} goes out
    // with empty "category" and "payment_method".
    for (const char *key : {"title", "amount", "category", "payment_method"})
        body.insert(QLatin1String(key), input.value(QLatin1String(key)).isUndefined() ? QJsonValue(QString())
                                                                                       : input.value(QLatin1String(key)));
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/expenses/"), body);
    co_return one<Expense>(answer);
}

QCoro::Task<Expense> ApiCatalogue::updateExpense(QString id, QJsonObject fields)
{
    const QJsonValue answer = co_await m_client.put(QStringLiteral("/expenses/%1/").arg(seg(id)), fields);
    co_return one<Expense>(answer);
}

QCoro::Task<> ApiCatalogue::deleteExpense(QString id)
{
    co_await m_client.del(QStringLiteral("/expenses/%1/").arg(seg(id)));
}

// Purchasing

QCoro::Task<Page<Supplier>> ApiCatalogue::listSuppliers(ListQuery query)
{
    co_return co_await m_client.requestPage<Supplier>(QStringLiteral("/procurement/suppliers/"), query,
                                                      normaliser<Supplier>());
}

QCoro::Task<QList<Supplier>> ApiCatalogue::lookupSuppliers(QString text, LookupOptions options)
{
    co_return co_await m_client.requestLookup<Supplier>(QStringLiteral("/procurement/suppliers/lookup/"), text,
                                                        options, normaliser<Supplier>());
}

QCoro::Task<Supplier> ApiCatalogue::createSupplierDraft(QJsonObject fields)
{
    // Overwrites any "submit" the caller supplied, so this call always asks for a draft;
    // submitting is a separate supplierAction(). The caller's own object is unchanged, since
    // fields is a copy.
    fields.insert(QStringLiteral("submit"), false);
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/procurement/suppliers/"), fields, idempotent());
    co_return one<Supplier>(answer);
}

// Maps an action to its endpoint. Only "suspend" uses the lifecycle path and sends the reason; the
// others post an empty body and ignore it. The last branch takes whatever is neither "suspend" nor
// "submit", so a new action needs its own branch before it.
QCoro::Task<> ApiCatalogue::supplierAction(QString id, QString action, std::optional<QString> reason)
{
    QString path;
    QJsonObject body;
    if (action == QLatin1String("suspend")) {
        path = QStringLiteral("/procurement/suppliers/%1/lifecycle/").arg(seg(id));
        body = {{QStringLiteral("action"), QStringLiteral("suspend")}, {QStringLiteral("reason"), reason.value_or(QString())}};
    } else if (action == QLatin1String("submit")) {
        path = QStringLiteral("/procurement/suppliers/%1/submit/").arg(seg(id));
    } else {
        path = QStringLiteral("/procurement/suppliers/%1/approve/").arg(seg(id));
    }
    co_await m_client.post(path, body, idempotent());
}

QCoro::Task<Page<Requisition>> ApiCatalogue::listRequisitions(ListQuery query)
{
    co_return co_await m_client.requestPage<Requisition>(QStringLiteral("/procurement/requisitions/"), query,
                                                         normaliser<Requisition>());
}

QCoro::Task<Requisition> ApiCatalogue::createRequisition(QString title, QJsonArray lines)
{
    const QJsonObject body{{QStringLiteral("title"), title}, {QStringLiteral("lines"), lines}};
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/procurement/requisitions/"), body, idempotent());
    co_return one<Requisition>(answer);
}

QCoro::Task<> ApiCatalogue::submitRequisition(QString id)
{
    co_await m_client.post(QStringLiteral("/procurement/requisitions/%1/submit/").arg(seg(id)), QJsonObject{},
                           idempotent());
}

// The decision is forwarded as given, without a check of its value, and an absent note becomes an
// empty string.
QCoro::Task<> ApiCatalogue::decideRequisition(QString id, QString decision, std::optional<QString> note)
{
    const QJsonObject body{{QStringLiteral("decision"), decision}, {QStringLiteral("note"), note.value_or(QString())}};
    co_await m_client.post(QStringLiteral("/procurement/requisitions/%1/decide/").arg(seg(id)), body, idempotent());
}

QCoro::Task<Page<PurchaseOrder>> ApiCatalogue::listOrders(ListQuery query)
{
    co_return co_await m_client.requestPage<PurchaseOrder>(QStringLiteral("/procurement/orders/"), query,
                                                           normaliser<PurchaseOrder>());
}

QCoro::Task<PurchaseOrder> ApiCatalogue::createOrder(QString supplierId, QString sourcing, QJsonArray lines)
{
    const QJsonObject body{{QStringLiteral("supplier_id"), supplierId},
                           {QStringLiteral("sourcing"), sourcing.isEmpty() ? QString::fromLatin1(kDirectPurchase) : sourcing},
                           {QStringLiteral("lines"), lines}};
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/procurement/orders/"), body, idempotent());
    QJsonObject record = unwrapData(answer).toObject();
    // The answer may lack the supplier's id. It is filled in from the request so that the returned
    // order still points to its supplier; an id the server did send is kept.
    if (toText(record.value(QLatin1String("supplier_id"))).isEmpty())
        record.insert(QStringLiteral("supplier_id"), supplierId);
    co_return PurchaseOrder::fromJson(record);
}

QCoro::Task<> ApiCatalogue::orderAction(QString id, QString action, QJsonObject body)
{
    // By default the action name is itself the last path segment; two actions have endpoints with
    // other names. For order 7, "receive" posts to /procurement/orders/7/receipts/, while
    // "approve" would post to /procurement/orders/7/approve/.
    QString step = seg(action);
    if (action == QLatin1String("receive"))
        step = QStringLiteral("receipts");
    else if (action == QLatin1String("accept"))
        step = QStringLiteral("acceptances");
    // Both values go into one arg() call, which fills the markers in a single pass. With chained
    // calls, an escape such as %2F inside the id would be taken for the second marker.
    co_await m_client.post(QStringLiteral("/procurement/orders/%1/%2/").arg(seg(id), step), body, idempotent());
}

QCoro::Task<Page<Claim>> ApiCatalogue::listClaims(ListQuery query)
{
    co_return co_await m_client.requestPage<Claim>(QStringLiteral("/procurement/claims/"), query, normaliser<Claim>());
}

QCoro::Task<Claim> ApiCatalogue::createClaim(QJsonObject input)
{
    QJsonObject body;
    // Here a missing key stays missing: inserting an undefined value into a QJsonObject adds
    // nothing. createExpense() differs, sending empty text for absent keys. Keys outside these
    // four are dropped.
    for (const char *key : {"purchase_order_id", "purchase_order_line_id", "reason", "quantity"})
        body.insert(QLatin1String(key), input.value(QLatin1String(key)));
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/procurement/claims/"), body, idempotent());
    co_return one<Claim>(answer);
}

QCoro::Task<> ApiCatalogue::returnClaimStock(QString id)
{
    co_await m_client.post(QStringLiteral("/procurement/claims/%1/return-stock/").arg(seg(id)), QJsonObject{},
                           idempotent());
}

QCoro::Task<Page<Rfq>> ApiCatalogue::listRfqs(ListQuery query)
{
    co_return co_await m_client.requestPage<Rfq>(QStringLiteral("/procurement/rfqs/"), query, normaliser<Rfq>());
}

QCoro::Task<Rfq> ApiCatalogue::createRfq(QString title, QJsonArray lines)
{
    const QJsonObject body{{QStringLiteral("title"), title}, {QStringLiteral("lines"), lines}};
    const QJsonValue answer = co_await m_client.post(QStringLiteral("/procurement/rfqs/"), body, idempotent());
    co_return one<Rfq>(answer);
}

QCoro::Task<> ApiCatalogue::publishRfq(QString id)
{
    co_await m_client.post(QStringLiteral("/procurement/rfqs/%1/publish/").arg(seg(id)), QJsonObject{}, idempotent());
}

// Members and invitations

QString ApiCatalogue::businessPath() const
{
    const std::optional<QString> business = m_client.session().currentBusinessId();
    if (!business)
        throw Error(QCoreApplication::translate("ApiCatalogue", "Choose a business first."));
    return QStringLiteral("/businesses/%1/").arg(seg(*business));
}

QCoro::Task<EtimsSetup> ApiCatalogue::etimsSetup()
{
    const QJsonValue answer = co_await m_client.get(businessPath() + QStringLiteral("etims/"));
    co_return EtimsSetup::fromJson(answer);
}

QCoro::Task<EtimsSetup> ApiCatalogue::saveEtimsSetup(EtimsSetup setup)
{
    const QJsonValue answer = co_await m_client.put(businessPath() + QStringLiteral("etims/"), setup.toInput());
    co_return EtimsSetup::fromJson(answer);
}

QCoro::Task<EtimsTestResult> ApiCatalogue::testEtims()
{
    const QJsonValue answer = co_await m_client.post(businessPath() + QStringLiteral("etims/test/"));
    co_return EtimsTestResult::fromJson(answer);
}

QCoro::Task<EtimsStatus> ApiCatalogue::resendEtimsDocument(QString kind, QString id)
{
    const QString path = businessPath() + QStringLiteral("etims/documents/%1/%2/resend/").arg(seg(kind), seg(id));
    const QJsonValue answer = co_await m_client.post(path, std::nullopt, idempotent());
    const QJsonValue body = unwrapData(answer);
    // The document's etims object, or the document with it.
    co_return EtimsStatus::fromJson(
        body.toObject().contains(QLatin1String("state")) ? body : body.toObject().value(QLatin1String("etims")));
}

QCoro::Task<> ApiCatalogue::enrolTill(QString deviceId, QString password)
{
    const QString path = businessPath() + QStringLiteral("tills/%1/enrol/").arg(seg(deviceId));
    QJsonObject body;
    body.insert(QStringLiteral("password"), password);
    co_await m_client.post(path, QJsonValue(body));
}

QCoro::Task<QJsonObject> ApiCatalogue::tillPins(QString deviceId)
{
    const QString path = businessPath() + QStringLiteral("tills/%1/pins/").arg(seg(deviceId));
    const QJsonValue answer = co_await m_client.get(path);
    co_return answer.toObject();
}

QCoro::Task<Page<Member>> ApiCatalogue::listMembers(ListQuery query)
{
    const QString path = businessPath() + QStringLiteral("members/");
    co_return co_await m_client.requestPage<Member>(path, query, normaliser<Member>());
}

QCoro::Task<> ApiCatalogue::updateMemberRole(QString id, QString role)
{
    const QString path = businessPath() + QStringLiteral("members/%1/").arg(seg(id));
    const QJsonObject body{{QStringLiteral("role"), role}};
    co_await m_client.put(path, body);
}

QCoro::Task<> ApiCatalogue::setMemberStatus(QString id, QString action)
{
    // arg() binds to the literal before the concatenation, so escapes in the business prefix are
    // never mistaken for markers. The action becomes the last segment, and the request has no
    // body.
    const QString path = businessPath() + QStringLiteral("members/%1/%2/").arg(seg(id), seg(action));
    co_await m_client.post(path);
}

QCoro::Task<> ApiCatalogue::clearMemberPin(QString id)
{
    const QString path = businessPath() + QStringLiteral("members/%1/pin/").arg(seg(id));
    co_await m_client.del(path);
}

QCoro::Task<> ApiCatalogue::setMyPin(QString pin)
{
    const QString path = businessPath() + QStringLiteral("members/me/pin/");
    QJsonObject body;
    body.insert(QStringLiteral("pin"), pin);
    co_await m_client.put(path, body);
}

QCoro::Task<> ApiCatalogue::inviteMember(QString phoneNumber, QString role)
{
    const QString path = businessPath() + QStringLiteral("invitations/");
    const QJsonObject body{{QStringLiteral("phone_number"), phoneNumber}, {QStringLiteral("role"), role}};
    co_await m_client.post(path, body);
}

QueryItems ApiCatalogue::activityParameters(const ActivityQuery &query, bool paged)
{
    QueryItems items;
    const auto add = [&items](const char *key, const QString &value) {
        if (!value.trimmed().isEmpty())
            items.append({QString::fromLatin1(key), value.trimmed()});
    };
    add("member", query.member);
    add("action", query.actions.join(u','));
    add("device", query.device);
    add("from", query.from);
    add("to", query.to);
    if (paged && query.page > 1)
        items.append({QStringLiteral("page"), QString::number(query.page)});
    return items;
}

QCoro::Task<ActivityPage> ApiCatalogue::listActivity(ActivityQuery query)
{
    const QString path = businessPath() + QStringLiteral("activity/");
    const QJsonValue answer = co_await m_client.get(path, activityParameters(query, true));
    const QJsonObject body = unwrapData(answer).toObject();
    ActivityPage page;
    for (const QJsonValue &row : body.value(QLatin1String("results")).toArray())
        page.rows.append(row.toObject());
    page.count = qint64(body.value(QLatin1String("count")).toDouble(double(page.rows.size())));
    page.next = body.value(QLatin1String("next")).toInt(0);
    for (const QJsonValue &value : body.value(QLatin1String("gaps")).toArray()) {
        const QJsonObject gap = value.toObject();
        page.gaps.append({gap.value(QLatin1String("device_id")).toString(),
                          qint64(gap.value(QLatin1String("from")).toDouble()),
                          qint64(gap.value(QLatin1String("to")).toDouble())});
    }
    co_return page;
}

QCoro::Task<QList<QJsonObject>> ApiCatalogue::listTills()
{
    const QJsonValue answer = co_await m_client.get(businessPath() + QStringLiteral("tills/"));
    QList<QJsonObject> tills;
    for (const QJsonValue &till : unwrapData(answer).toObject().value(QLatin1String("results")).toArray())
        tills.append(till.toObject());
    co_return tills;
}

QCoro::Task<QByteArray> ApiCatalogue::activityCsv(ActivityQuery query)
{
    const QString path = businessPath() + QStringLiteral("activity.csv");
    // The file as the service made it: its byte order mark and line ends are for spreadsheets.
    const QByteArray csv = co_await m_client.getBytes(path, activityParameters(query, false));
    co_return csv;
}

// Unlike inviteMember(), this path holds no business id, so it does not go through businessPath()
// and works before a business is chosen.
QCoro::Task<QList<Invitation>> ApiCatalogue::listInvitations()
{
    const QJsonValue answer = co_await m_client.get(QStringLiteral("/invitations/pending/"));
    co_return many<Invitation>(answer);
}

QCoro::Task<> ApiCatalogue::invitationAction(QString id, QString action)
{
    // Cancelling deletes the invitation itself; other actions are posted to a sub-path that bears
    // their name.
    if (action == QLatin1String("cancel"))
        co_await m_client.del(QStringLiteral("/invitations/%1/").arg(seg(id)));
    else
        co_await m_client.post(QStringLiteral("/invitations/%1/%2/").arg(seg(id), seg(action)));
}

// Reports

QCoro::Task<QJsonValue> ApiCatalogue::report(QString name, std::optional<QString> start, std::optional<QString> end)
{
    // Both bounds are always placed in the query, as empty text when absent. legalDocument()
    // instead leaves its optional item out.
    const QueryItems query{{QStringLiteral("start"), start.value_or(QString())}, {QStringLiteral("end"), end.value_or(QString())}};
    const QJsonValue answer = co_await m_client.get(QStringLiteral("/reports/%1/").arg(seg(name)), query);
    co_return unwrapData(answer);
}

// Legal documents

QCoro::Task<QJsonObject> ApiCatalogue::legalDocument(QString kind, std::optional<QString> version)
{
    QueryItems query;
    // With no version, or an empty one, the query stays empty and the choice of version is left to
    // the server.
    if (version && !version->isEmpty())
        query.append({QStringLiteral("version"), *version});
    const QJsonValue answer = co_await m_client.get(QStringLiteral("/legal/%1/").arg(seg(kind)), query);
    co_return unwrapData(answer).toObject();
}

QCoro::Task<QJsonObject> ApiCatalogue::legalStatus(QString kind)
{
    const QJsonValue answer = co_await m_client.get(QStringLiteral("/legal/%1/status/").arg(seg(kind)));
    co_return unwrapData(answer).toObject();
}

QCoro::Task<> ApiCatalogue::acceptLegal(QString kind, QString version, QString platform, QString appVersion)
{
    const QJsonObject body{{QStringLiteral("version"), version},
                           {QStringLiteral("platform"), platform},
                           {QStringLiteral("app_version"), appVersion}};
    co_await m_client.post(QStringLiteral("/legal/%1/accept/").arg(seg(kind)), body);
}

// Notifications

QCoro::Task<NotificationPage> ApiCatalogue::notifications(int pageSize)
{
    const QueryItems query{{QStringLiteral("page_size"), QString::number(pageSize)}};
    const QJsonValue answer = co_await m_client.get(QStringLiteral("/notifications/"), query);
    // Reads the whole answer without unwrapData(), because the count lies in "meta" beside "data".
    // {"data": [a, b], "meta": {"unread_count": 3}} gives two items and a count of 3, so the count
    // may exceed the items on the page.
    const QJsonObject body = answer.toObject();
    NotificationPage page;
    page.items = body.value(QLatin1String("data")).toArray();
    page.unread_count = int(toNumber(body.value(QLatin1String("meta")).toObject().value(QLatin1String("unread_count"))));
    co_return page;
}

QCoro::Task<int> ApiCatalogue::unreadNotificationCount()
{
    const QJsonValue answer = co_await m_client.get(QStringLiteral("/notifications/unread-count/"));
    // This endpoint has the count inside the unwrapped body, not in "meta" as notifications()
    // expects.
    co_return int(toNumber(unwrapData(answer).toObject().value(QLatin1String("unread_count"))));
}

QCoro::Task<> ApiCatalogue::markNotificationRead(QString id)
{
    co_await m_client.post(QStringLiteral("/notifications/%1/read/").arg(seg(id)));
}

QCoro::Task<> ApiCatalogue::markAllNotificationsRead() { co_await m_client.post(QStringLiteral("/notifications/read-all/")); }

QCoro::Task<> ApiCatalogue::dismissNotification(QString id)
{
    co_await m_client.del(QStringLiteral("/notifications/%1/").arg(seg(id)));
}

QCoro::Task<> ApiCatalogue::clearNotifications() { co_await m_client.post(QStringLiteral("/notifications/clear/")); }

// Synchronisation

QCoro::Task<QJsonValue> ApiCatalogue::pull(QString since, int limit)
{
    QueryItems query{{QStringLiteral("since"), since}, {QStringLiteral("entity_types"), QString::fromLatin1(kSyncEntityTypes)}};
    if (limit > 0)
        query.append({QStringLiteral("limit"), QString::number(limit)});
    co_return co_await m_client.get(QStringLiteral("/sync/changes/"), query);
}

QCoro::Task<QJsonValue> ApiCatalogue::syncStatus() { co_return co_await m_client.get(QStringLiteral("/sync/status/")); }

// Adds no idempotency header of its own, unlike the purchasing calls. The caller passes the
// headers, and can therefore repeat a change with the same key.
QCoro::Task<QJsonValue> ApiCatalogue::push(QString entity, QJsonObject change, HeaderItems headers)
{
    co_return co_await m_client.post(QStringLiteral("/sync/%1/").arg(seg(entity)), change, headers);
}

QCoro::Task<QList<HeldCart>> ApiCatalogue::heldSales()
{
    const QJsonValue answer = co_await m_client.get(businessPath() + QStringLiteral("held-sales/"));
    QList<HeldCart> carts;
    for (const QJsonValue &row : extractList(unwrapData(answer)))
        carts.append(HeldCart::fromJson(row));
    co_return carts;
}

QCoro::Task<std::optional<HeldCart>> ApiCatalogue::resumeHeldSale(QString id, QString tillDevice)
{
    const QString path = businessPath() + QStringLiteral("held-sales/%1/resume/").arg(seg(id));
    const QJsonObject body{{QStringLiteral("till_device"), tillDevice}};
    QJsonValue answer;
    bool gone = false;
    try {
        answer = co_await m_client.post(path, QJsonValue(body));
    } catch (const ApiError &error) {
        gone = error.code() == QLatin1String("HELD_SALE_GONE") || error.status() == 404;
        if (!gone)
            throw;
    }
    if (gone)
        co_return std::nullopt;
    co_return HeldCart::fromJson(unwrapData(answer));
}

QCoro::Task<> ApiCatalogue::discardHeldSale(QString id)
{
    try {
        co_await m_client.del(businessPath() + QStringLiteral("held-sales/%1/").arg(seg(id)));
    } catch (const ApiError &error) {
        // Gone already is what was asked.
        if (error.code() != QLatin1String("HELD_SALE_GONE") && error.status() != 404)
            throw;
    }
}

} // namespace tendaro

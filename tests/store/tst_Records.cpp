#include "records/AmountLimits.h"
#include "records/Conversions.h"
#include "records/Error.h"
#include "records/Records.h"
#include "records/SaleInput.h"
#include "support/RandomBasket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {
// The text must hold a JSON object, not an array or a bare value. A debug build stops on a
// mistyped literal; where Q_ASSERT is compiled out, object() returns an empty object instead, so
// the records read from it hold just their defaults.
QJsonObject json(const char *text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    Q_ASSERT(document.isObject());
    return document.object();
}

// T needs a static fromJson and the three id fields, with server_id as an optional. A failing
// QCOMPARE returns from this helper, not from the slot that called it, so the calls for the other
// types normally still run and report their own result.
template <typename T>
void checkIds(
    const QJsonObject &source, const QString &id, const QString &clientLocalId, const std::optional<QString> &serverId)
{
    const T record = T::fromJson(source);
    QCOMPARE(record.id, id);
    QCOMPARE(record.client_local_id, clientLocalId);
    QCOMPARE(record.server_id, serverId);
}

// Goes record to JSON to record and compares both forms. The JSON comparison alone would miss a
// field that toJson leaves out, since it would be absent on both sides; comparing the records can
// show it, provided the input gave that field a value other than its default.
template <typename T> void checkRoundTrip(const T &record)
{
    const T again = T::fromJson(record.toJson());
    QCOMPARE(again.toJson(), record.toJson());
    QVERIFY(again == record);
}
} // namespace

class tst_Records : public QObject
{
    Q_OBJECT

private slots:
    // The values streamed into a row must follow the order and types of the columns added above
    // them. Plain string literals are stored as QString, which is why the JSON sources are wrapped
    // in QByteArray explicitly.
    void identifierRule_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("clientLocalId");
        QTest::addColumn<QVariant>("serverId"); // null QVariant = no server id

        const QVariant none;
        // A numeric id is turned into text, so 42 becomes "42", and with no client_local_id it
        // fills that field as well.
        QTest::newRow("server record gets its id everywhere") << QByteArray(R"({"id":42})") << "42"
                                                              << "42" << QVariant("42");
        // With both ids present, the server id becomes the record's id while client_local_id keeps
        // its own value.
        QTest::newRow("synced till record") << QByteArray(R"({"id":"srv-9","client_local_id":"prod-1"})") << "srv-9"
                                            << "prod-1" << QVariant("srv-9");
        QTest::newRow("unsynced till record") << QByteArray(R"({"client_local_id":"prod-1"})") << "prod-1"
                                              << "prod-1" << none;
        QTest::newRow("null server id") << QByteArray(R"({"id":null,"client_local_id":"prod-1"})") << "prod-1"
                                        << "prod-1" << none;
        QTest::newRow("empty server id") << QByteArray(R"({"id":"","client_local_id":"prod-1"})") << "prod-1"
                                         << "prod-1" << none;
        // The number 0 counts as no id, just like null and empty text above, so id falls back to
        // "prod-1" instead of becoming "0".
        QTest::newRow("server id 0 is none") << QByteArray(R"({"id":0,"client_local_id":"prod-1"})") << "prod-1"
                                             << "prod-1" << none;
        QTest::newRow("empty local id falls back") << QByteArray(R"({"id":7,"client_local_id":""})") << "7"
                                                   << "7" << QVariant("7");
        // With nothing to read, the two text ids are empty but server_id is unset, which is not
        // the same as holding an empty string.
        QTest::newRow("neither") << QByteArray("{}") << ""
                                 << "" << none;
    }
    // Runs each row through five record types, so a change to the id rule in one of them has to be
    // made in the others too.
    void identifierRule()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, id);
        QFETCH(QString, clientLocalId);
        QFETCH(QVariant, serverId);

        const QJsonObject object = json(source.constData());
        // Validity, not emptiness, decides here: a QVariant holding an empty string would be
        // expected as a set server id, while a default-constructed one means none.
        const std::optional<QString> expected
            = serverId.isValid() ? std::optional<QString>(serverId.toString()) : std::nullopt;
        checkIds<Product>(object, id, clientLocalId, expected);
        checkIds<Customer>(object, id, clientLocalId, expected);
        checkIds<Sale>(object, id, clientLocalId, expected);
        checkIds<Expense>(object, id, clientLocalId, expected);
        checkIds<Supplier>(object, id, clientLocalId, expected);
    }

    // Pins what a product gets when no key is present. Prices are decimal text, so their default
    // is "0", while stock is a double; a missing unit becomes "pcs" and both flags start as true.
    void productDefaults()
    {
        const Product product = Product::fromJson(QJsonObject());
        QCOMPARE(product.name, QString());
        QCOMPARE(product.price, QStringLiteral("0"));
        QCOMPARE(product.cost_price, QStringLiteral("0"));
        QCOMPARE(product.stock_qty, 0.0);
        QCOMPARE(product.unit, QStringLiteral("pcs"));
        QVERIFY(product.is_trackable);
        QVERIFY(product.is_active);
    }

    // Covers mixed JSON types and alternative keys. A number becomes text for price and barcode,
    // text that is already decimal keeps its zeros ("90.00" does not become "90"), and stock goes
    // the other way, from "2.5" to 2.5, with null read as 0.
    void productFields()
    {
        // The fields sit inside a "data" object, and fromJson has to look in there; otherwise the
        // product would show the defaults from productDefaults.
        const Product product = Product::fromJson(json(R"({"data":{
            "id": 5, "name": "Tea 500g", "category_name": "Drinks", "price": 120.5, "cost_price": "90.00",
            "stock_qty": "2.5", "min_stock_level": null, "unit": "", "barcode": 6001234, "updated_at": "2024-01-01T00:00:00.000Z"}})"));
        QCOMPARE(product.id, QStringLiteral("5")); // unwrapped from data
        QCOMPARE(product.category, QStringLiteral("Drinks"));
        QCOMPARE(product.price, QStringLiteral("120.5"));
        QCOMPARE(product.cost_price, QStringLiteral("90.00"));
        QCOMPARE(product.stock_qty, 2.5);
        QCOMPARE(product.min_stock_level, 0.0);
        QCOMPARE(product.unit, QString()); // empty text stays empty
        QCOMPARE(product.barcode, QStringLiteral("6001234"));

        // category wins over category_name when it has text. Empty text counts as missing here,
        // unlike for unit above, so the second case falls through to "Drinks".
        QCOMPARE(Product::fromJson(json(R"({"category":"Food","category_name":"Drinks"})")).category,
            QStringLiteral("Food"));
        QCOMPARE(
            Product::fromJson(json(R"({"category":"","category_name":"Drinks"})")).category, QStringLiteral("Drinks"));
    }

    // Product flags are on unless the JSON holds a real false. The number 0, the text "false" and
    // null all read as true, so a source that stores flags as numbers must convert them first, as
    // localRowFlags does.
    void productFlags_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");

        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("0") << QByteArray("0") << true;
        QTest::newRow("text false") << QByteArray("\"false\"") << true;
        QTest::newRow("null") << QByteArray("null") << true;
    }
    void productFlags()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        // The value is pasted in as raw JSON, so the row for text brings its own quotes. Both
        // flags get the same value and must follow the same rule.
        const QByteArray source = R"({"is_trackable":)" + value + R"(,"is_active":)" + value + "}";
        const Product product = Product::fromJson(json(source.constData()));
        QCOMPARE(product.is_trackable, expected);
        QCOMPARE(product.is_active, expected);
    }

    void localRowFlags()
    {
        // Rows keep flags as 0/1; read through rowToJson they mean what they say.
        const QVariantMap row {{QStringLiteral("client_local_id"), QStringLiteral("prod-1")},
            {QStringLiteral("is_active"), 0}, {QStringLiteral("is_trackable"), 1}};
        // Naming the flag columns lets rowToJson hand over 0 as false; a bare JSON 0 would read as
        // true, as the "0" row of productFlags shows. The row has no id, so the product's id comes
        // from client_local_id.
        const Product product
            = Product::fromJson(rowToJson(row, {QStringLiteral("is_active"), QStringLiteral("is_trackable")}));
        QVERIFY(!product.is_active);
        QVERIFY(product.is_trackable);
        QCOMPARE(product.id, QStringLiteral("prod-1"));
    }

    // This flag follows the opposite rule to the product flags: it is off unless the value counts
    // as true. The number 1 and non-empty text switch it on, while 0, empty text and null leave it
    // off. Sharing one reader between the two kinds of flag would break one of these tables.
    void customerCreditAllowed_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");

        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("text") << QByteArray("\"yes\"") << true;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("empty text") << QByteArray("\"\"") << false;
        QTest::newRow("null") << QByteArray("null") << false;
    }
    void customerCreditAllowed()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        const QByteArray source = R"({"is_credit_allowed":)" + value + "}";
        QCOMPARE(Customer::fromJson(json(source.constData())).is_credit_allowed, expected);
    }

    // The two amounts have different defaults on purpose of meaning: a missing credit_limit is
    // "0", but a missing balance stays empty text, so code that uses balance has to handle the
    // empty case before treating it as a number.
    void customerDefaults()
    {
        const Customer customer = Customer::fromJson(json(R"({"name":"Wanjiru","credit_limit":5000})"));
        QCOMPARE(customer.credit_limit, QStringLiteral("5000"));
        QCOMPARE(customer.balance, QString()); // unknown, not zero
        QVERIFY(!customer.is_credit_allowed);
        QCOMPARE(Customer::fromJson(QJsonObject()).credit_limit, QStringLiteral("0"));
    }

    // Each source is read both as a sale and as a shift. Matching is exact and case-sensitive, and
    // unrecognised text falls back to the default: "VOID" gives a completed sale, "Closed" gives
    // an open shift, and "refunded" gives completed and open.
    void saleStatusAndShiftStatus_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("saleStatus");
        QTest::addColumn<QString>("shiftStatus");

        QTest::newRow("absent") << QByteArray("{}") << "completed"
                                << "open";
        QTest::newRow("void") << QByteArray(R"({"status":"void"})") << "void"
                              << "open";
        QTest::newRow("VOID") << QByteArray(R"({"status":"VOID"})") << "completed"
                              << "open";
        QTest::newRow("closed") << QByteArray(R"({"status":"closed"})") << "completed"
                                << "closed";
        QTest::newRow("Closed") << QByteArray(R"({"status":"Closed"})") << "completed"
                                << "open";
        QTest::newRow("refunded") << QByteArray(R"({"status":"refunded"})") << "completed"
                                  << "open";
    }
    // One JSON text feeds both types, which also shows that a status known to one has no effect on
    // the other: "void" leaves the shift open and "closed" leaves the sale completed.
    void saleStatusAndShiftStatus()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, saleStatus);
        QFETCH(QString, shiftStatus);
        QCOMPARE(Sale::fromJson(json(source.constData())).status, saleStatus);
        QCOMPARE(Shift::fromJson(json(source.constData())).status, shiftStatus);
    }

    // Checks the alternative keys and the nested lists of a sale, first with the fallback names
    // and then with the preferred ones.
    void saleFields()
    {
        // The fallback names are total_amount for total, updated_at for created_at, product_name
        // for an item's name and payment_method for a payment's method. Amounts given as numbers
        // become text, so 350 turns into "350", while quantity "2" becomes the double 2.0.
        const Sale sale = Sale::fromJson(json(R"({
            "id": 11, "customer_id": "", "total_amount": 350, "updated_at": "2024-02-01T10:00:00.000Z",
            "items": [{"product_id": 5, "product_name": "Tea", "quantity": "2", "unit_price": 175}],
            "payments": [{"payment_method": "mpesa", "amount": "350.00"}, {}]})"));
        // Empty text means no customer, so the optional is unset rather than holding an empty id.
        QCOMPARE(sale.customer_id, std::nullopt);
        QCOMPARE(sale.total, QStringLiteral("350"));
        QCOMPARE(sale.created_at, QStringLiteral("2024-02-01T10:00:00.000Z"));
        QCOMPARE(sale.items.size(), 1);
        QCOMPARE(sale.items[0].product_id, QStringLiteral("5"));
        QCOMPARE(sale.items[0].name, QStringLiteral("Tea"));
        QCOMPARE(sale.items[0].quantity, 2.0);
        QCOMPARE(sale.items[0].unit_price, QStringLiteral("175"));
        QCOMPARE(sale.payments.size(), 2);
        QCOMPARE(sale.payments[0].method, QStringLiteral("mpesa"));
        // An empty payment object is kept, not dropped, and is filled in as cash with amount "0".
        QCOMPARE(sale.payments[1].method, QStringLiteral("cash"));
        QCOMPARE(sale.payments[1].amount, QStringLiteral("0"));

        // When both are present total wins over total_amount, giving "10" and not "99". An items
        // value that is an object instead of an array yields an empty list.
        const Sale other = Sale::fromJson(json(R"({"customer_id":7,"total":"10","total_amount":"99","items":{}})"));
        QCOMPARE(other.customer_id, std::optional<QString>(QStringLiteral("7")));
        QCOMPARE(other.total, QStringLiteral("10"));
        QVERIFY(other.items.isEmpty());
        QCOMPARE(Sale::fromJson(QJsonObject()).total, QStringLiteral("0"));
    }

    // The optional fields keep "not there" apart from zero: a shift without closing_cash has no
    // value at all, while opening_float and sales_total are plain text.
    void shiftFields()
    {
        // Text that is no number, such as "x" for sale_count, reads as 0. A null payment amount
        // keeps its key in the map with "0", so the method is still listed.
        const Shift open = Shift::fromJson(json(R"({"id":3,"user_id":null,"opening_float":500,
            "closing_cash":null,"sale_count":"x","payments":{"cash":1200,"mpesa":null}})"));
        QCOMPARE(open.user_id, std::nullopt);
        QCOMPARE(open.opening_float, QStringLiteral("500"));
        QCOMPARE(open.closing_cash, std::nullopt);
        QCOMPARE(open.closed_at, std::nullopt);
        QCOMPARE(open.sale_count, 0.0);
        QCOMPARE(open.sales_total, QStringLiteral("0"));
        QCOMPARE(open.payments.value(QStringLiteral("cash")), QStringLiteral("1200"));
        QCOMPARE(open.payments.value(QStringLiteral("mpesa")), QStringLiteral("0"));

        // Negative numbers keep their sign as text, so -20 becomes "-20". Payments must be an
        // object keyed by method; the array given here leaves the map empty.
        const Shift closed = Shift::fromJson(json(R"({"user_id":9,"closed_at":"2024-01-01T18:00:00.000Z",
            "closing_cash":"1500.00","cash_difference":-20,"sale_count":4,"payments":[1]})"));
        QCOMPARE(closed.user_id, std::optional<QString>(QStringLiteral("9")));
        QCOMPARE(closed.closing_cash, std::optional<QString>(QStringLiteral("1500.00")));
        QCOMPARE(closed.cash_difference, std::optional<QString>(QStringLiteral("-20")));
        QCOMPARE(closed.sale_count, 4.0);
        QVERIFY(closed.payments.isEmpty());
    }

    // The record column has the form type.key, where type selects the class in alternativeKeys and
    // key is the name that class writes in toJson, not necessarily the name found in the source.
    void alternativeKeys_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected");

        QTest::newRow("supplier name") << QByteArray(R"({"name":"Bidco"})") << "supplier.legal_name"
                                       << "Bidco";
        // When a source carries both names, this row and the user row below fix which wins:
        // legal_name comes before name, and full_name before name.
        QTest::newRow("supplier legal name first")
            << QByteArray(R"({"legal_name":"Bidco Ltd","name":"Bidco"})") << "supplier.legal_name"
            << "Bidco Ltd";
        QTest::newRow("supplier lifecycle") << QByteArray(R"({"lifecycle":"DRAFT"})") << "supplier.status"
                                            << "DRAFT";
        QTest::newRow("member full name") << QByteArray(R"({"full_name":"Achieng"})") << "member.name"
                                          << "Achieng";
        QTest::newRow("member phone") << QByteArray(R"({"phone":"0712"})") << "member.phone_number"
                                      << "0712";
        QTest::newRow("user full name first")
            << QByteArray(R"({"full_name":"Otieno O.","name":"Otieno"})") << "user.name"
            << "Otieno O.";
        // The fallback also works in the other direction: name on its own fills full_name, so both
        // keys are written for a user.
        QTest::newRow("user name fills full_name") << QByteArray(R"({"name":"Otieno"})") << "user.full_name"
                                                   << "Otieno";
        QTest::newRow("user phone number") << QByteArray(R"({"phone_number":"0722"})") << "user.phone"
                                           << "0722";
        QTest::newRow("user avatar") << QByteArray(R"({"avatar_url":"a.png"})") << "user.avatarUrl"
                                     << "a.png";
        QTest::newRow("rfq public token") << QByteArray(R"({"public_token":"t1"})") << "rfq.token"
                                          << "t1";
        QTest::newRow("claim quantity is text") << QByteArray(R"({"quantity":3})") << "claim.quantity"
                                                << "3";
        QTest::newRow("business name default") << QByteArray("{}") << "business.name"
                                               << "Business";
        QTest::newRow("business currency default") << QByteArray("{}") << "business.currency"
                                                   << "KES";
        QTest::newRow("category id") << QByteArray(R"({"id":4,"name":"Drinks"})") << "category.id"
                                     << "4";
    }
    // Reads the source, writes it back with toJson and looks up one key, so the row tests the
    // reading and the written name together. A new type needs its own branch below; without one,
    // normalised stays empty and a row expecting text fails.
    void alternativeKeys()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, record);
        QFETCH(QString, expected);

        const QJsonObject object = json(source.constData());
        const QStringList parts = record.split(QLatin1Char('.'));
        QJsonObject normalised;
        if (parts[0] == QLatin1String("supplier"))
            normalised = Supplier::fromJson(object).toJson();
        else if (parts[0] == QLatin1String("member"))
            normalised = Member::fromJson(object).toJson();
        else if (parts[0] == QLatin1String("user"))
            normalised = User::fromJson(object).toJson();
        else if (parts[0] == QLatin1String("rfq"))
            normalised = Rfq::fromJson(object).toJson();
        else if (parts[0] == QLatin1String("claim"))
            normalised = Claim::fromJson(object).toJson();
        else if (parts[0] == QLatin1String("business"))
            normalised = Business::fromJson(object).toJson();
        else if (parts[0] == QLatin1String("category"))
            normalised = Category::fromJson(object).toJson();
        // toString() returns empty text for a JSON number, so this also proves the value was
        // written as text: quantity 3 must come out as "3" and category id 4 as "4".
        QCOMPARE(normalised.value(parts[1]).toString(), expected);
    }

    // Lines of requisitions and purchase orders pass through untouched, so product_id stays the
    // number 5 here, whereas a sale item turns it into the text "5". A missing list gives an empty
    // array.
    void linesKeptAsReceived()
    {
        const QJsonArray lines {QJsonObject {{QStringLiteral("product_id"), 5}, {QStringLiteral("quantity"), 2}}};
        QJsonObject source {{QStringLiteral("id"), 1}, {QStringLiteral("lines"), lines}};
        QCOMPARE(Requisition::fromJson(source).lines, lines);
        QCOMPARE(PurchaseOrder::fromJson(source).lines, lines);
        QVERIFY(Requisition::fromJson(QJsonObject()).lines.isEmpty());
    }

    // toJson uses the wire names the normalisers read, so a record survives
    // the trip back. (A record without a server id does not: its `id` would
    // be read as one, which is why local rows give `id` from server_id.)
    void roundTrip()
    {
        checkRoundTrip(Product::fromJson(json(R"({"id":5,"client_local_id":"prod-1","name":"Tea","category":"Drinks",
            "price":"120.00","cost_price":"90","stock_qty":3.5,"min_stock_level":1,"unit":"kg","barcode":"600",
            "sku":"T1","is_trackable":false,"is_active":false,"updated_at":"2024-01-01T00:00:00.000Z","description":"d",
            "vat_band":"a"})")));
        checkRoundTrip(Product::fromJson(json(R"({"id":9})")));
        checkRoundTrip(Customer::fromJson(json(R"({"id":2,"name":"Wanjiru","phone":"0712","email":"w@x.ke",
            "address":"Nakuru","is_credit_allowed":true,"credit_limit":"5000","balance":"120.00"})")));
        checkRoundTrip(
            Sale::fromJson(json(R"({"id":"77","client_local_id":"sale-1","customer_id":"cust-1","customer_name":"W",
            "items":[{"product_id":"5","product_client_local_id":"prod-1","name":"Tea","quantity":2,"unit_price":"175"}],
            "payments":[{"method":"mpesa","amount":"350.00"}],"payment_method":"mpesa","total":"350.00",
            "status":"void","created_at":"2024-01-01T00:00:00.000Z"})")));
        checkRoundTrip(Sale::fromJson(json(R"({"id":1})")));
        checkRoundTrip(Expense::fromJson(json(R"({"id":3,"title":"Rent","description":"May","category":"Premises",
            "payment_method":"cash","amount":"15000","created_at":"2024-05-01T00:00:00.000Z"})")));
        checkRoundTrip(Supplier::fromJson(json(R"({"id":8,"legal_name":"Bidco","phone":"0700","email":"b@x.ke",
            "status":"ACTIVE","code":"S-1"})")));
        checkRoundTrip(Category::fromJson(json(R"({"id":1,"name":"Drinks"})")));
        checkRoundTrip(Requisition::fromJson(json(R"({"id":1,"title":"Stock","status":"DRAFT","lines":[{"a":1}]})")));
        checkRoundTrip(PurchaseOrder::fromJson(json(R"({"id":1,"number":"PO-1","supplier_id":8,"supplier_name":"B",
            "status":"DRAFT","sourcing":"DIRECT_PURCHASE","lines":[]})")));
        checkRoundTrip(Claim::fromJson(
            json(R"({"id":1,"purchase_order_id":2,"reason":"Broken","quantity":"3","status":"OPEN"})")));
        checkRoundTrip(Rfq::fromJson(json(R"({"id":1,"title":"Sugar","status":"OPEN","token":"t"})")));
        checkRoundTrip(
            Member::fromJson(json(R"({"id":1,"name":"A","phone_number":"07","role":"cashier","status":"active"})")));
        checkRoundTrip(
            Invitation::fromJson(json(R"({"id":1,"phone_number":"07","role":"cashier","status":"pending"})")));
        checkRoundTrip(User::fromJson(
            json(R"({"id":1,"full_name":"A","phone":"07","email":"e","role":"owner","avatarUrl":"u"})")));
        checkRoundTrip(
            Business::fromJson(json(R"({"id":1,"name":"Duka","phone_number":"07","currency":"KES","email":"e"})")));
        checkRoundTrip(Business::fromJson(json(R"({"id":2,"vat_registered":true,"default_vat_band":"E"})")));
        checkRoundTrip(Shift::fromJson(json(R"({"id":1,"user_id":2,"user_name":"A","status":"closed",
            "opened_at":"t0","opening_float":"500","opening_notes":"n","closed_at":"t1","closing_cash":"900",
            "expected_cash":"920","cash_difference":"-20","closing_notes":"c","sale_count":4,"sales_total":"420",
            "payments":{"cash":"400","mpesa":"20"}})")));
        checkRoundTrip(Shift::fromJson(json(R"({"id":2})")));
    }

    // A peer that knows no VAT reads as before: no VAT on anything.
    void vatFields_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("band");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("defaultBand");

        QTest::newRow("none given") << QByteArray("{}") << "D" << false << "D";
        QTest::newRow("band in small letters") << QByteArray(R"({"vat_band":" e "})") << "E" << false << "D";
        QTest::newRow("unknown band") << QByteArray(R"({"vat_band":"F"})") << "D" << false << "D";
        QTest::newRow("band as a number") << QByteArray(R"({"vat_band":2})") << "D" << false << "D";
        QTest::newRow("registered") << QByteArray(R"({"vat_registered":true})") << "D" << true << "B";
        QTest::newRow("registered, own default")
            << QByteArray(R"({"vat_registered":true,"default_vat_band":"c"})") << "D" << true << "C";
        QTest::newRow("registered as text") << QByteArray(R"({"vat_registered":"true"})") << "D" << false << "D";
        QTest::newRow("not registered, bad default")
            << QByteArray(R"({"vat_registered":false,"default_vat_band":"Z"})") << "D" << false << "D";
    }
    void vatFields()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, band);
        QFETCH(bool, registered);
        QFETCH(QString, defaultBand);

        QCOMPARE(Product::fromJson(json(source.constData())).vat_band, band);
        const Business business = Business::fromJson(json(source.constData()));
        QCOMPARE(business.vat_registered, registered);
        QCOMPARE(business.default_vat_band, defaultBand);
    }

    // A permission may be plain text or an object, and the result keeps the order of the list. In
    // an object, code is preferred over name, and an empty code falls through, so the last object
    // gives "e".
    void permissionKeys_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("texts") << QByteArray(R"(["sales.create","products.view"])")
                               << QStringList {"sales.create", "products.view"};
        QTest::newRow("objects by preference") << QByteArray(
            R"([{"code":"a","name":"x"},{"name":"b"},{"key":"c"},{"permission":"d"},{"code":"","name":"e"}])")
                                               << QStringList {"a", "b", "c", "d", "e"};
        // Entries that give no usable text are skipped without failing the rest: empty text, an
        // empty object, a null code, a number and null all vanish, leaving "ok".
        QTest::newRow("empties and others dropped")
            << QByteArray(R"(["",{},{"code":null},5,null,"ok"])") << QStringList {"ok"};
        QTest::newRow("not a list") << QByteArray(R"({"code":"a"})") << QStringList();
    }
    void permissionKeys()
    {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, expected);
        // Wrapping the source in brackets makes the document an array whatever the row holds, so
        // element 0 can be passed on as a QJsonValue for both the list rows and the object row.
        const QJsonDocument document = QJsonDocument::fromJson("[" + source + "]");
        QCOMPARE(permissionKeysFromJson(document.array().at(0)), expected);
    }

    void salePayload_data()
    {
        QTest::addColumn<QList<SaleItem>>("items");
        QTest::addColumn<QList<SalePayment>>("payments");
        QTest::addColumn<QString>("paymentMethod");
        QTest::addColumn<QStringList>("lineTotals");
        QTest::addColumn<QJsonArray>("expectedPayments");

        // Three at 0.333 come to 0.999, which must be sent as the line total "1.00". Together with
        // the second line at 2.00, the cash payment is expected to be "3.00".
        const SaleItem third {
            QStringLiteral("5"), QStringLiteral("prod-1"), QStringLiteral("Sweets"), 3, QStringLiteral("0.333")};
        const SaleItem two {QStringLiteral("prod-2"), QString(), QStringLiteral("Bread"), 1, QStringLiteral("2")};
        const SaleItem free {QStringLiteral("6"), QString(), QStringLiteral("Bag"), 2, QStringLiteral("0")};
        // Builds an expected payment. The amount is text with two decimals because QJsonArray
        // comparison is exact, so "3" would not match "3.00".
        const auto payment = [](const char *method, const char *amount) {
            return QJsonObject {{QStringLiteral("method"), method}, {QStringLiteral("amount"), amount}};
        };

        // With neither payments nor a method given, a single cash payment over the whole total is
        // expected.
        QTest::newRow("rounded lines, one cash payment")
            << QList<SaleItem> {third, two} << QList<SalePayment>() << QString() << QStringList {"1.00", "2.00"}
            << QJsonArray {payment("cash", "3.00")};
        QTest::newRow("chosen method") << QList<SaleItem> {two} << QList<SalePayment>() << QStringLiteral("mpesa")
                                       << QStringList {"2.00"} << QJsonArray {payment("mpesa", "2.00")};
        // A payment is made up just when there is something to pay, so free lines, like the empty
        // sale below, send an empty payments list.
        QTest::newRow("zero total, no payment")
            << QList<SaleItem> {free} << QList<SalePayment>() << QString() << QStringList {"0.00"} << QJsonArray();
        QTest::newRow("no lines") << QList<SaleItem>() << QList<SalePayment>() << QString() << QStringList()
                                  << QJsonArray();
        // Payments already given are passed on in their order, and the chosen method "card" is
        // then ignored.
        QTest::newRow("split tender as given") << QList<SaleItem> {two}
                                               << QList<SalePayment> {{QStringLiteral("cash"), QStringLiteral("1.50")},
                                                      {QStringLiteral("mpesa"), QStringLiteral("0.50")}}
                                               << QStringLiteral("card") << QStringList {"2.00"}
                                               << QJsonArray {payment("cash", "1.50"), payment("mpesa", "0.50")};
    }
    void salePayload()
    {
        QFETCH(QList<SaleItem>, items);
        QFETCH(QList<SalePayment>, payments);
        QFETCH(QString, paymentMethod);
        QFETCH(QStringList, lineTotals);
        QFETCH(QJsonArray, expectedPayments);

        SaleInput input;
        input.items = items;
        input.payments = payments;
        input.payment_method = paymentMethod;
        input.customer_name = QStringLiteral("Walk-in");
        // The namespace is needed: inside this class the plain name salePayload finds the test
        // slot and hides the function under test.
        const QJsonObject payload = tendaro::salePayload(input, QStringLiteral("sale-1"));

        // QJsonObject returns its keys sorted, so the expected list is in alphabetical order.
        // Comparing the full list also shows that customer_name and payment_method, although set
        // in the input, do not appear in the payload.
        QCOMPARE(payload.keys(), (QStringList {"client_local_id", "customer_id", "items", "payments"}));
        QCOMPARE(payload.value(QLatin1String("client_local_id")), QJsonValue("sale-1"));
        // The key is present with an explicit null. A missing key would give an undefined value,
        // for which isNull() is false.
        QVERIFY(payload.value(QLatin1String("customer_id")).isNull());
        const QJsonArray lines = payload.value(QLatin1String("items")).toArray();
        // This has to come before the loop, which uses the same index for lineTotals and items.
        QCOMPARE(lines.size(), lineTotals.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject line = lines[i].toObject();
            QCOMPARE(line.value(QLatin1String("line_total")).toString(), lineTotals[i]);
            QCOMPARE(line.value(QLatin1String("product_id")).toString(), items[i].product_id);
            QCOMPARE(line.value(QLatin1String("product_name")).toString(), items[i].name);
            QCOMPARE(line.value(QLatin1String("quantity")).toDouble(), items[i].quantity);
            QCOMPARE(line.value(QLatin1String("unit_price")).toString(), items[i].unit_price);
            // Present only when the line has one.
            QCOMPARE(
                line.contains(QLatin1String("product_client_local_id")), !items[i].product_client_local_id.isEmpty());
        }
        QCOMPARE(payload.value(QLatin1String("payments")).toArray(), expectedPayments);
    }

    // An id made locally is sent as it stands, even for a sale without lines.
    void salePayloadCustomer()
    {
        SaleInput input;
        input.customer_id = QStringLiteral("cust-7");
        QCOMPARE(tendaro::salePayload(input, QStringLiteral("sale-2")).value(QLatin1String("customer_id")),
            QJsonValue("cust-7"));
    }

    // A line that knows its list price is worked out in whole cents and sent whole.
    void pricedLines_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("unitPrice");
        QTest::addColumn<QString>("listPrice");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("cartShare");
        QTest::addColumn<QString>("lineTotal");
        QTest::addColumn<QString>("vat");

        QTest::newRow("16 %, a line and a cart discount") << 2.0 << "50" << "50" << "B" << "5" << "1.5" << "93.50" << "12.90";
        QTest::newRow("half a kilo at 8 %, half a cent up") << 0.5 << "199.99" << "199.99" << "e" << "" << "" << "100.00" << "7.41";
        QTest::newRow("half a cent up, too little for VAT") << 0.5 << "0.05" << "0.05" << "B" << "" << "" << "0.03" << "0.00";
        QTest::newRow("price override below the list") << 1.0 << "80" << "100.00" << "B" << "" << "" << "80.00" << "11.03";
        QTest::newRow("zero-rated") << 3.0 << "120" << "120" << "C" << "" << "" << "360.00" << "0.00";
        QTest::newRow("exempt, all of it off") << 1.0 << "40" << "40" << "A" << "30" << "10" << "0.00" << "0.00";
        QTest::newRow("no band, no VAT") << 1.0 << "40" << "40" << "" << "" << "" << "40.00" << "";
    }
    void pricedLines()
    {
        QFETCH(double, quantity);
        QFETCH(QString, unitPrice);
        QFETCH(QString, listPrice);
        QFETCH(QString, band);
        QFETCH(QString, discount);
        QFETCH(QString, cartShare);
        QFETCH(QString, lineTotal);
        QFETCH(QString, vat);

        SaleItem item{QStringLiteral("p-1"), QString(), QStringLiteral("Unga"), quantity, unitPrice, listPrice, band, discount, cartShare,
                      QStringLiteral("Old stock")};
        SaleInput input;
        input.items = {item};
        input.discount = cartShare;
        input.discount_reason = QStringLiteral("Market day");
        input.customer_tax_pin = QStringLiteral("A123456789Z");
        input.receipt_number = QStringLiteral("03-000127");
        checkSaleAmounts(input); // the till takes it

        const PricedSale priced = priceSale(input);
        QCOMPARE(priced.items.value(0).line_total, lineTotal);
        QCOMPARE(priced.items.value(0).vat, vat);
        QCOMPARE(priced.totalText(), lineTotal);

        const QJsonObject payload = tendaro::salePayload(input, QStringLiteral("sale-1"));
        const QJsonObject line = payload.value("items").toArray().at(0).toObject();
        const auto money = [](const QString &text) { return textFromCents(centsFromText(text).value_or(0)); };
        QCOMPARE(line.value("unit_price").toString(), money(unitPrice));
        QCOMPARE(line.value("list_price").toString(), money(listPrice));
        QCOMPARE(line.value("vat_band").toString(), band.toUpper());
        QCOMPARE(line.value("discount").toString(), money(discount));
        QCOMPARE(line.value("cart_share").toString(), money(cartShare));
        QCOMPARE(line.value("discount_reason").toString(), "Old stock");
        QCOMPARE(line.value("line_total").toString(), lineTotal);
        QCOMPARE(line.value("vat"), vat.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(vat));
        const QJsonArray payment{QJsonObject{{"method", "cash"}, {"amount", lineTotal}}};
        QCOMPARE(payload.value("payments").toArray(), lineTotal == "0.00" ? QJsonArray() : payment);
        QCOMPARE(payload.value("discount"), cartShare.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(money(cartShare)));
        QCOMPARE(payload.value("discount_reason").toString(), "Market day");
        QCOMPARE(payload.value("customer_tax_pin").toString(), "A123456789Z");
        QCOMPARE(payload.value("receipt_number").toString(), "03-000127");
    }

    // A line from before discounts sends the fields it always sent, and nothing more.
    void aLineFromBeforeGoesAsItWent()
    {
        SaleInput input;
        input.items = {SaleItem{QStringLiteral("5"), QStringLiteral("prod-1"), QStringLiteral("Sweets"), 3, QStringLiteral("0.333")}};
        const QJsonObject line = tendaro::salePayload(input, QStringLiteral("sale-1")).value("items").toArray().at(0).toObject();
        QCOMPARE(line.keys(), QStringList({"line_total", "product_client_local_id", "product_id", "product_name", "quantity", "unit_price"}));
        QCOMPARE(line.value("unit_price").toString(), "0.333");
        QCOMPARE(line.value("line_total").toString(), "1.00");
    }

    // The cart's prices and the sale's lines agree to the cent, line by line,
    // band by band and in all, whatever the basket.
    void randomBasketsAddUp()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        for (int round = 0; round < 2000; ++round) {
            const PricedBasket basket = randomBasket(random);
            const QByteArray where = "seed " + QByteArray::number(seed) + " basket " + QByteArray::number(round);
            checkSaleAmounts(basket.input);
            const PricedSale priced = priceSale(basket.input);
            QHash<QString, qint64> vatByBand;
            for (qsizetype i = 0; i < priced.items.size(); ++i) {
                QVERIFY2(priced.lineTotals[i] == basket.totals.lines[i].total, where);
                QVERIFY2(priced.items[i].vat == textFromCents(basket.totals.lines[i].tax), where);
                vatByBand[priced.items[i].vat_band] += centsFromText(priced.items[i].vat).value_or(-1);
            }
            for (const BandTotal &band : basket.totals.bands)
                QVERIFY2(vatByBand.value(QString(vatBandLetter(band.band))) == band.vat, where);
            QVERIFY2(priced.total == basket.totals.total && priced.cartShares == basket.totals.cartDiscount, where);
            const QJsonArray payments = tendaro::salePayload(basket.input, QStringLiteral("sale-1")).value("payments").toArray();
            QVERIFY2(centsFromText(payments.at(0).toObject().value("amount").toString()).value_or(0) == priced.total, where);
        }
    }

    void receiptNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("till");
        QTest::addColumn<qint64>("sequence");
        QTest::newRow("small till") << "03-000127" << 3 << qint64(127);
        QTest::newRow("large till, long sequence") << "112-1234567" << 112 << qint64(1234567);
        QTest::newRow("one digit") << "3-000127" << 0 << qint64(0);
        QTest::newRow("short sequence") << "03-12345" << 0 << qint64(0);
        QTest::newRow("no till") << "00-000001" << 0 << qint64(0);
        QTest::newRow("a sale id") << "sale-22cd0" << 0 << qint64(0);
        QTest::newRow("empty") << "" << 0 << qint64(0);
    }
    void receiptNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, till);
        QFETCH(qint64, sequence);
        const auto parts = receiptNumberParts(text);
        QCOMPARE(parts.has_value(), till > 0);
        if (!parts)
            return;
        QCOMPARE(parts->first, till);
        QCOMPARE(parts->second, sequence);
        QCOMPARE(receiptNumber(till, sequence), text);
    }

    // The limits are inclusive, and each failing row names the one message expected, so most rows
    // keep the other amounts small to leave a single limit to trip.
    void amountLimits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QJsonObject>("fields"); // a sale: lines of [quantity, price] and payments
        QTest::addColumn<QString>("message");    // empty when allowed
        const auto sale = [](std::initializer_list<QJsonArray> lines, const QJsonArray &payments = {}) {
            QJsonArray list;
            for (const QJsonArray &line : lines)
                list.append(line);
            return QJsonObject{{"lines", list}, {"payments", payments}};
        };
        // 1,000,000 pieces at 1,000 come to exactly 1,000,000,000, so quantity, total and payment
        // all sit on their limits and must pass.
        QTest::newRow("sale at the limits") << "sale" << sale({QJsonArray{1000000, "1000"}}, {"1000000000"}) << "";
        // The tiny price keeps the total near 10,000, so just the quantity can be refused.
        QTest::newRow("quantity over") << "sale" << sale({QJsonArray{1000000.5, "0.01"}})
                                       << "The quantity of Item can be at most 1,000,000.";
        // One piece at this price also takes the total over its limit, so the row fixes that the
        // price is reported first.
        QTest::newRow("price over") << "sale" << sale({QJsonArray{1, "1000000000.01"}})
                                    << "The price of Item can be at most KES 1,000,000,000.00.";
        // Each line is within the price limit, but together they reach 1,200,000,000, which shows
        // that the sum is checked as well.
        QTest::newRow("sale total over") << "sale" << sale({QJsonArray{1, "600000000"}, QJsonArray{1, "600000000"}})
                                         << "A sale's total can be at most KES 1,000,000,000.00.";
        // Amounts in exponent form are understood too: "1e10" is ten thousand million, ten times
        // the limit.
        QTest::newRow("payment over") << "sale" << sale({QJsonArray{1, "10"}}, {"1e10"})
                                      << "A payment can be at most KES 1,000,000,000.00.";
        // Stock may be negative, here down to -1,000,000, and a price exactly at the limit is
        // allowed.
        QTest::newRow("product within") << "product" << QJsonObject{{"price", "1000000000"}, {"stock_qty", -1000000}} << "";
        QTest::newRow("cost over") << "product" << QJsonObject{{"cost_price", 2e9}} << "The cost price can be at most KES 1,000,000,000.00.";
        QTest::newRow("minimum stock over") << "product" << QJsonObject{{"min_stock_level", 1e7}}
                                            << "The minimum stock can be at most 1,000,000.";
        QTest::newRow("expense over") << "expense" << QJsonObject{{"amount", "99999999999"}}
                                      << "The amount can be at most KES 1,000,000,000.00.";
        // A missing amount passes, so this check does not enforce that an expense has one.
        QTest::newRow("expense without an amount") << "expense" << QJsonObject{{"title", "Rent"}} << "";
    }

    // A check reports a refusal by throwing Error. If nothing is thrown, failure stays empty and
    // matches the empty message of the allowed rows, so one comparison covers both outcomes.
    void amountLimits()
    {
        QFETCH(QString, kind);
        QFETCH(QJsonObject, fields);
        QFETCH(QString, message);
        QString failure;
        try {
            if (kind == "sale") {
                SaleInput input;
                // Sales are rebuilt as a SaleInput with the fixed name "Item", the name the
                // expected messages contain; products and expenses hand their JSON fields to the
                // check directly.
                for (const QJsonValue &value : fields.value("lines").toArray()) {
                    SaleItem item;
                    item.name = "Item";
                    item.quantity = value.toArray().at(0).toDouble();
                    item.unit_price = value.toArray().at(1).toString();
                    input.items << item;
                }
                for (const QJsonValue &amount : fields.value("payments").toArray())
                    input.payments << SalePayment{"cash", amount.toString()};
                checkSaleAmounts(input);
            } else if (kind == "product") {
                checkProductAmounts(fields);
            } else {
                checkExpenseAmounts(fields);
            }
        } catch (const Error &error) {
            failure = error.message();
        }
        QCOMPARE(failure, message);
    }
};

// The guiless variant starts a QCoreApplication, so the tests need no display. The moc output is
// included below because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_GUILESS_MAIN(tst_Records)
#include "tst_Records.moc"

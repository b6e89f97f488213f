#include "ApiTestClient.h"

#include "Database.h"
#include "TestService.h"
#include "support/RandomBasket.h"

#include <QHttpMultiPart>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>
#include <zip.h>

using namespace tendaro::service;
using tendaro::testing::PricedBasket;

class tst_ServiceShop : public QObject
{
    Q_OBJECT

private:
    // The client is built from a reference to this service, so the service is declared first:
    // members are destroyed in reverse order, which takes the client away before it.
    std::unique_ptr<TestService> m_service;
    std::unique_ptr<ApiTestClient> m_owner;

    // The status isn't checked here, so a refused create shows up later as an empty id or a
    // missing field in the caller's test.
    QJsonObject product(const QString &name, const QString &price, double stock, const QString &barcode = {}, double minimum = 0)
    {
        const ApiAnswer answer = m_owner->post("/products/", {{"name", name}, {"price", price}, {"cost_price", "0"},
                                                              {"stock_qty", stock}, {"barcode", barcode}, {"min_stock_level", minimum},
                                                              {"category", "Groceries"}});
        return answer.object();
    }

    // A failed read or a missing field gives 0.0, so compare with stocks other than 0, which a
    // failure can't imitate.
    double stockOf(const QString &id) { return m_owner->get("/products/" + id + "/").object().value("stock_qty").toDouble(); }

    // Builds the multipart request by hand, so that a test decides the file name and the exact
    // bytes. The name goes into a quoted header unescaped and must hold no quote or line break.
    ApiAnswer upload(const QString &fileName, const QByteArray &content)
    {
        const QByteArray boundary = "----tendaro-test-boundary";
        // The empty line ends the part's headers. The line break before the closing delimiter
        // belongs to the delimiter, so the content arrives without an extra one.
        QByteArray body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + fileName.toUtf8()
                          + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n--" + boundary + "--\r\n";
        return m_owner->raw("POST", "/products/import/", body, "multipart/form-data; boundary=" + boundary);
    }

    // A workbook holding just the given sheet XML, deflated as a real one is.
    static QByteArray workbookWithSheet(const QByteArray &sheetXml)
    {
        QTemporaryDir dir;
        const QByteArray path = dir.filePath("forged.xlsx").toLocal8Bit();
        int error = 0;
        zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        // The last argument, 0, leaves the buffer with the caller. libzip reads it when the
        // archive is closed, so sheetXml has to stay alive until zip_close() has returned.
        zip_source_t *source = zip_source_buffer(archive, sheetXml.constData(), zip_uint64_t(sheetXml.size()), 0);
        zip_file_add(archive, "xl/worksheets/sheet1.xml", source, ZIP_FL_OVERWRITE);
        zip_close(archive);
        QFile file(dir.filePath("forged.xlsx"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // Puts count rows under a header of name and price, so a count of 3 fills rows 2, 3 and 4. The
    // cells are repeated unchanged: a reference such as A2 stays A2 in row 500, so a reader can
    // rely on its column letter but not on its row digits.
    static QByteArray sheetRows(int count, const QByteArray &cells)
    {
        QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?><worksheet><sheetData>)"
                         R"(<row r="1"><c r="A1" t="inlineStr"><is><t>name</t></is></c><c r="B1" t="inlineStr"><is><t>price</t></is></c></row>)";
        for (int r = 2; r <= count + 1; ++r)
            xml += "<row r=\"" + QByteArray::number(r) + "\">" + cells + "</row>";
        return xml + "</sheetData></worksheet>";
    }

private slots:
    // Qt Test calls this before each test and each data row, and cleanup() afterwards even when a
    // check failed, so no test sees another's records.
    void init()
    {
        m_service = std::make_unique<TestService>();
        m_owner = std::make_unique<ApiTestClient>(*m_service);
        m_owner->signUpWithBusiness("0711222333");
    }
    void cleanup()
    {
        m_owner.reset();
        m_service.reset();
    }

    void productsListSearchSortAndPage()
    {
        const QJsonObject unga = product("Unga wa Ngano 2kg", "185.00", 40, "6161100100011", 10);
        QCOMPARE(unga.value("price").toString(), "185.00");
        QCOMPARE(unga.value("category").toString(), "Groceries");
        QVERIFY(unga.value("client_local_id").toString().startsWith("prod-"));
        product("Sukari 1kg", "160", 3, "6161100100028", 5);
        product("Maziwa Lala 500ml", "65.50", 0, "A/B 12");

        // By amount 185.00 comes first; compared as text, 65.50 would lead. Three products at two
        // a page make two pages, so page 1 has a next and no previous.
        const ApiAnswer page = m_owner->get("/products/", QUrlQuery("page=1&page_size=2&ordering=-price"));
        QCOMPARE(page.list().size(), 2);
        QCOMPARE(page.list().at(0).toObject().value("name").toString(), "Unga wa Ngano 2kg");
        QCOMPARE(page.meta().value("total").toInt(), 3);
        QCOMPARE(page.meta().value("total_pages").toInt(), 2);
        QCOMPARE(page.meta().value("has_next").toBool(), true);
        QCOMPARE(page.meta().value("has_previous").toBool(), false);

        QCOMPARE(m_owner->get("/products/", QUrlQuery("search=SUKARI")).list().size(), 1);
        // Low stock: at or below the minimum, sold-out products included.
        const QJsonArray low = m_owner->get("/products/", QUrlQuery("low_stock=true&ordering=name")).list();
        // Sukari has 3 against a minimum of 5 and Maziwa 0 against 0, so both count; Unga has 40
        // against 10 and doesn't.
        QCOMPARE(low.size(), 2);
        QCOMPARE(low.at(0).toObject().value("name").toString(), "Maziwa Lala 500ml");
        // An unknown ordering key leaves the default order instead of failing.
        QCOMPARE(m_owner->get("/products/", QUrlQuery("ordering=name;DROP TABLE products")).status, 200);

        const QJsonArray lookup = m_owner->get("/products/lookup/", QUrlQuery("q=ma&limit=25")).list();
        QCOMPARE(lookup.size(), 1);
        // The barcode A/B 12 travels as one encoded path segment. The path has to be split before
        // %2F is decoded, or the slash would cut the barcode in two.
        QCOMPARE(m_owner->get("/products/barcode/A%2FB%2012/").object().value("name").toString(), "Maziwa Lala 500ml");
        QCOMPARE(m_owner->get("/products/barcode/nothing/").status, 404);
    }

    void productChangesAndRefusals()
    {
        const QJsonObject unga = product("Unga 2kg", "185", 40, "111");
        const QString id = unga.value("id").toString();

        const ApiAnswer missing = m_owner->post("/products/", {{"price", "10"}});
        QCOMPARE(missing.status, 400);
        QVERIFY(missing.details().contains("name"));
        const ApiAnswer badPrice = m_owner->post("/products/", {{"name", "X"}, {"price", QJsonObject{{"a", 1}}}});
        QCOMPARE(badPrice.status, 400);
        QVERIFY(badPrice.details().contains("price"));
        QCOMPARE(m_owner->post("/products/", {{"name", "Other"}, {"price", "5"}, {"barcode", "111"}}).status, 409);
        // Still the one product from the start: none of the three refused creates left a row.
        QCOMPARE(m_service->service().db().count("SELECT COUNT(*) FROM products"), 1);

        // An update changes just the fields it carries: the name stays, and the number 190 comes
        // back as the text 190.00.
        const ApiAnswer updated = m_owner->put("/products/" + id + "/", {{"price", 190}, {"category", "Flour"}});
        QCOMPARE(updated.object().value("price").toString(), "190.00");
        QCOMPARE(updated.object().value("name").toString(), "Unga 2kg");
        QCOMPARE(m_owner->patch("/products/" + id + "/stock/", {{"stock_qty", 12.5}}).object().value("stock_qty").toDouble(), 12.5);
        QCOMPARE(m_owner->patch("/products/" + id + "/stock/", {{"stock_qty", "many"}}).status, 400);
        QCOMPARE(m_owner->del("/products/" + id + "/").status, 200);
        QCOMPARE(m_owner->get("/products/").list().size(), 0);
        QCOMPARE(m_owner->put("/products/" + id + "/", {{"price", 1}}).status, 404);
    }

    void vatBands_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QJsonValue>("given"); // undefined: not sent
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("band");

        QTest::newRow("registered, none given") << true << QJsonValue(QJsonValue::Undefined) << 201 << "B";
        QTest::newRow("unregistered, none given") << false << QJsonValue(QJsonValue::Undefined) << 201 << "D";
        QTest::newRow("blank takes the default") << true << QJsonValue("") << 201 << "B";
        QTest::newRow("small letter") << true << QJsonValue("e") << 201 << "E";
        QTest::newRow("exempt") << false << QJsonValue("A") << 201 << "A";
        QTest::newRow("unknown letter") << true << QJsonValue("F") << 400 << "";
        QTest::newRow("a rate") << true << QJsonValue(16) << 400 << "";
        QTest::newRow("two letters") << true << QJsonValue("AB") << 400 << "";
    }
    void vatBands()
    {
        QFETCH(bool, registered);
        QFETCH(QJsonValue, given);
        QFETCH(int, status);
        QFETCH(QString, band);

        const ApiAnswer business = m_owner->post("/businesses/", {{"name", "Shop"}, {"vat_registered", registered}});
        QCOMPARE(business.object().value("vat_registered").toBool(), registered);
        QCOMPARE(business.object().value("default_vat_band").toString(), registered ? "B" : "D");
        m_owner->businessId = business.object().value("id").toString();

        QJsonObject body{{"name", "Unga"}, {"price", "185"}};
        if (!given.isUndefined())
            body.insert("vat_band", given);
        const ApiAnswer created = m_owner->post("/products/", body);
        QCOMPARE(created.status, status);
        if (status == 400) {
            QCOMPARE(created.error().value("code").toString(), "VALIDATION_ERROR");
            QVERIFY(created.details().contains("vat_band"));
            QCOMPARE(m_service->service().db().count("SELECT COUNT(*) FROM products"), 0);
            return;
        }
        const QString id = created.object().value("id").toString();
        QCOMPARE(m_owner->get("/products/" + id + "/").object().value("vat_band").toString(), band);
        // A change that leaves the band out keeps it; a bad one changes nothing.
        QCOMPARE(m_owner->put("/products/" + id + "/", {{"price", 190}}).object().value("vat_band").toString(), band);
        QCOMPARE(m_owner->put("/products/" + id + "/", {{"vat_band", "Z"}, {"price", 1}}).status, 400);
        QCOMPARE(m_owner->put("/products/" + id + "/", {{"vat_band", "c"}}).object().value("vat_band").toString(), "C");
        QCOMPARE(m_owner->get("/products/lookup/", QUrlQuery("q=unga")).list().at(0).toObject().value("vat_band").toString(), "C");
    }

    void businessesSayWhetherTheyAreVatRegistered()
    {
        const QJsonObject own = m_owner->post("/businesses/", {{"name", "Pump"}, {"vat_registered", true}, {"default_vat_band", "e"}}).object();
        QCOMPARE(own.value("default_vat_band").toString(), "E");
        const ApiAnswer bad = m_owner->post("/businesses/", {{"name", "Bad"}, {"default_vat_band", "G"}});
        QCOMPARE(bad.status, 400);
        QVERIFY(bad.details().contains("default_vat_band"));
        QStringList seen;
        for (const QJsonValue &row : m_owner->get("/businesses/").list())
            seen << row["name"].toString() + ':' + (row["vat_registered"].toBool() ? "yes" : "no") + ':' + row["default_vat_band"].toString();
        seen.sort(); // both made in the same moment: their order is not fixed
        QCOMPARE(seen, QStringList({"Duka:no:D", "Pump:yes:E"}));
    }

    void categoriesRenameAndReassign()
    {
        const QString flour = m_owner->post("/products/categories/", {{"name", "Flour"}}).object().value("id").toString();
        const QString grains = m_owner->post("/products/categories/", {{"name", "Grains"}}).object().value("id").toString();
        QCOMPARE(m_owner->post("/products/categories/", {{"name", "flour"}}).status, 409);
        const QString unga = m_owner->post("/products/", {{"name", "Unga"}, {"price", "1"}, {"category", "Flour"}}).object().value("id").toString();

        QCOMPARE(m_owner->put("/products/categories/" + flour + "/", {{"name", "Baking flour"}}).status, 200);
        QCOMPARE(m_owner->get("/products/" + unga + "/").object().value("category").toString(), "Baking flour");
        QCOMPARE(m_owner->get("/products/categories/", QUrlQuery("ordering=-name")).list().at(0).toObject().value("name").toString(), "Grains");

        // The body says where the category's products go: an id moves them, here to Grains, and
        // the null further down leaves them with an empty category.
        QCOMPARE(m_owner->del("/products/categories/" + flour + "/", QJsonObject{{"reassign_to", grains}}).status, 200);
        QCOMPARE(m_owner->get("/products/" + unga + "/").object().value("category").toString(), "Grains");
        QCOMPARE(m_owner->del("/products/categories/" + grains + "/", QJsonObject{{"reassign_to", QJsonValue::Null}}).status, 200);
        QCOMPARE(m_owner->get("/products/" + unga + "/").object().value("category").toString(), "");
        QCOMPARE(m_owner->get("/products/categories/lookup/", QUrlQuery("q=gr")).list().size(), 0);
    }

    void salesMoveStockAndVoidRestoresIt()
    {
        // Selling 3 of 10 leaves 7, which is below the minimum of 8. The single stock notification
        // expected later also shows that repeating the sale raises no second one.
        const QString soda = product("Soda 500ml", "60", 10, {}, 8).value("id").toString();
        // 3 x 60 is 180, and 200 in cash covers it without a customer. The total stays 180.00, as
        // it follows the items and not the money handed over.
        const QJsonObject payload{{"client_local_id", "sale-1"},
                                  {"customer_id", QJsonValue::Null},
                                  {"items", QJsonArray{QJsonObject{{"product_id", soda}, {"product_name", "Soda 500ml"}, {"quantity", 3}, {"unit_price", "60.00"}, {"line_total", "180.00"}}}},
                                  {"payments", QJsonArray{QJsonObject{{"method", "cash"}, {"amount", "200"}}}}};
        const ApiAnswer sold = m_owner->post("/sales/", payload);
        QCOMPARE(sold.status, 201);
        QCOMPARE(sold.object().value("total").toString(), "180.00");
        QCOMPARE(sold.object().value("status").toString(), "completed");
        QCOMPARE(stockOf(soda), 7.0);

        // The same client_local_id again is the same sale: no second stock move.
        const ApiAnswer again = m_owner->post("/sales/", payload);
        QCOMPARE(again.status, 200);
        QCOMPARE(again.object().value("id"), sold.object().value("id"));
        QCOMPARE(stockOf(soda), 7.0);

        // Running low told the owner.
        QCOMPARE(m_service->service().db().count("SELECT COUNT(*) FROM notifications WHERE category = 'stock'"), 1);

        QCOMPARE(m_owner->del("/sales/" + sold.object().value("id").toString() + "/").status, 200);
        QCOMPARE(stockOf(soda), 10.0);
        // The path takes the client's own id as well as the server's. A second void is refused, so
        // the stock isn't given back twice.
        QCOMPARE(m_owner->del("/sales/sale-1/").status, 409);
        QCOMPARE(m_owner->get("/sales/", QUrlQuery("status=void")).list().size(), 1);
    }

    // Both sales come to 2 x 60 = 120, one split into 20 cash and 100 by M-Pesa with a code, the
    // other all cash, so a search for the code must find the first alone.
    void mpesaCodesAreKeptAndFound()
    {
        const QString soda = product("Soda 500ml", "60", 10).value("id").toString();
        const QJsonArray items{QJsonObject{{"product_id", soda}, {"quantity", 2}, {"unit_price", "60"}}};
        const ApiAnswer sold = m_owner->post("/sales/", {{"items", items},
                                                        {"payments", QJsonArray{QJsonObject{{"method", "cash"}, {"amount", "20"}},
                                                                                QJsonObject{{"method", "mpesa"}, {"amount", "100"}, {"reference", "SLK4H7Q2XP"}}}}});
        QCOMPARE(sold.status, 201);
        const QJsonArray payments = sold.object().value("payments").toArray();
        QVERIFY(!payments.at(0).toObject().contains("reference"));
        QCOMPARE(payments.at(1).toObject().value("reference").toString(), "SLK4H7Q2XP");
        QCOMPARE(m_owner->post("/sales/", {{"items", items}, {"payments", QJsonArray{QJsonObject{{"method", "cash"}, {"amount", "120"}}}}}).status, 201);

        const QJsonArray found = m_owner->get("/sales/", QUrlQuery("search=slk4h7q2xp")).list();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.at(0).toObject().value("id"), sold.object().value("id"));
        // The items were sent without a product name, so this match rests on the name the service
        // took from the product itself.
        QCOMPARE(m_owner->get("/sales/", QUrlQuery("search=Soda")).list().size(), 2);
    }

    // Two lines: a plain one as an older till sends it, and one that carries
    // its list price, band and discounts, whose figures add up.
    static QJsonObject discountedSale(const QString &plainProduct)
    {
        return {{"client_local_id", "sale-d1"},
                {"receipt_number", "03-000127"},
                {"discount", "1.00"},
                {"discount_reason", "Regular customer"},
                {"customer_tax_pin", "a123456789z"},
                {"items", QJsonArray{QJsonObject{{"product_id", plainProduct}, {"quantity", 1}, {"unit_price", "60"}},
                                     QJsonObject{{"product_name", "Unga 2kg"}, {"quantity", 2}, {"unit_price", "50.00"},
                                                 {"list_price", "55.00"}, {"vat_band", "B"}, {"discount", "5.00"},
                                                 {"cart_share", "1.00"}, {"discount_reason", "Torn bag"}, {"line_total", "94.00"},
                                                 {"vat", "12.97"}}}},
                {"payments", QJsonArray{QJsonObject{{"method", "cash"}, {"amount", "154.00"}}}}};
    }

    void aSaleThatDoesNotAddUpIsRefused_data()
    {
        QTest::addColumn<QJsonObject>("line"); // laid over the second line
        QTest::addColumn<QJsonObject>("sale"); // laid over the sale
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong total") << QJsonObject{{"line_total", "95.00"}} << QJsonObject() << "items"
                                     << "Line 2: the total 95.00 is not 2 × 50.00 less 6.00 off.";
        QTest::newRow("wrong VAT") << QJsonObject{{"vat", "13.00"}} << QJsonObject() << "items"
                                   << "Line 2: the VAT 13.00 is not the VAT of band B in 94.00, which is 12.97.";
        QTest::newRow("VAT of another band") << QJsonObject{{"vat_band", "E"}} << QJsonObject() << "items"
                                             << "Line 2: the VAT 12.97 is not the VAT of band E in 94.00, which is 6.96.";
        QTest::newRow("shares that miss the cart discount") << QJsonObject() << QJsonObject{{"discount", "1.50"}} << "discount"
                                                            << "The cart discount 1.50 is not what the lines' shares of it add up to, 1.00.";
        QTest::newRow("a cart discount without shares") << QJsonObject{{"cart_share", "0"}, {"line_total", "95.00"}, {"vat", "13.10"}}
                                                        << QJsonObject() << "discount"
                                                        << "The cart discount 1.00 is not what the lines' shares of it add up to, 0.00.";
        QTest::newRow("a line below nothing") << QJsonObject{{"discount", "150.00"}, {"line_total", "-51.00"}} << QJsonObject() << "items"
                                              << "Line 2: the total cannot be below 0.00; it is 2 × 50.00 less 151.00 off.";
        QTest::newRow("a negative discount") << QJsonObject{{"discount", "-5"}} << QJsonObject() << "items"
                                             << "Line 2, discount: Must not be negative.";
    }
    void aSaleThatDoesNotAddUpIsRefused()
    {
        QFETCH(QJsonObject, line);
        QFETCH(QJsonObject, sale);
        QFETCH(QString, field);
        QFETCH(QString, message);
        const QString soda = product("Soda", "60", 10).value("id").toString();
        QJsonObject body = discountedSale(soda);
        QJsonArray items = body.value("items").toArray();
        QJsonObject second = items.at(1).toObject();
        for (auto it = line.begin(); it != line.end(); ++it)
            second.insert(it.key(), it.value());
        items.replace(1, second);
        body.insert("items", items);
        for (auto it = sale.begin(); it != sale.end(); ++it)
            body.insert(it.key(), it.value());
        for (const QString &path : {QStringLiteral("/sales/"), QStringLiteral("/sync/sale/")}) {
            const ApiAnswer refused = path == "/sales/" ? m_owner->post(path, body)
                                                        : m_owner->post(path, {{"action", "create"}, {"payload", body}});
            QCOMPARE(refused.status, 400);
            QCOMPARE(refused.details().value(field).toString(), message);
        }
        QCOMPARE(m_service->service().db().count("SELECT COUNT(*) FROM sales"), 0);
        QCOMPARE(stockOf(soda), 10.0);
    }

    void aDiscountedSaleIsKeptAndAnsweredWhole()
    {
        const QString soda = m_owner->post("/products/", {{"name", "Soda"}, {"price", "60"}, {"stock_qty", 10}, {"vat_band", "B"}})
                                 .object().value("id").toString();
        const ApiAnswer sold = m_owner->post("/sales/", discountedSale(soda));
        QCOMPARE(sold.status, 201);
        const QJsonObject sale = sold.object();
        QCOMPARE(sale.value("total").toString(), "154.00");
        QCOMPARE(sale.value("receipt_number").toString(), "03-000127");
        QCOMPARE(sale.value("discount").toString(), "1.00");
        QCOMPARE(sale.value("discount_reason").toString(), "Regular customer");
        QCOMPARE(sale.value("customer_tax_pin").toString(), "A123456789Z");
        QCOMPARE(sale.value("voided_by").toString(), "");
        const QJsonArray items = sale.value("items").toArray();
        // The older till's line: its product's band, nothing off, the VAT worked out.
        QCOMPARE(items.at(0).toObject(), (QJsonObject{{"product_id", soda}, {"product_client_local_id", items.at(0)["product_client_local_id"]},
                                                      {"product_name", "Soda"}, {"name", "Soda"}, {"quantity", 1}, {"unit_price", "60.00"},
                                                      {"line_total", "60.00"}, {"list_price", "60.00"}, {"vat_band", "B"},
                                                      {"discount", "0.00"}, {"cart_share", "0.00"}, {"discount_reason", ""}, {"vat", "8.28"}}));
        QCOMPARE(items.at(1).toObject(), (QJsonObject{{"product_id", QJsonValue::Null}, {"product_client_local_id", ""},
                                                      {"product_name", "Unga 2kg"}, {"name", "Unga 2kg"}, {"quantity", 2}, {"unit_price", "50.00"},
                                                      {"line_total", "94.00"}, {"list_price", "55.00"}, {"vat_band", "B"},
                                                      {"discount", "5.00"}, {"cart_share", "1.00"}, {"discount_reason", "Torn bag"}, {"vat", "12.97"}}));
        const QString id = sale.value("id").toString();
        QCOMPARE(m_owner->get("/sales/" + id + "/").object(), sale);

        // Found by its receipt number, whole or in part.
        QCOMPARE(m_owner->get("/sales/", QUrlQuery("search=03-000127")).list().size(), 1);
        QCOMPARE(m_owner->get("/sales/", QUrlQuery("search=000127")).list().size(), 1);
        QCOMPARE(m_owner->get("/sales/", QUrlQuery("search=03-000128")).list().size(), 0);

        QCOMPARE(m_owner->del("/sales/" + id + "/").object().value("voided_by").toString(), "Test User");
        QCOMPARE(stockOf(soda), 10.0);
    }

    void customersKeepTheirKraPin()
    {
        const QJsonObject made = m_owner->post("/customers/", {{"name", "Juma Hardware"}, {"tax_pin", "p051234567q"}}).object();
        QCOMPARE(made.value("tax_pin").toString(), "P051234567Q");
        const QString id = made.value("id").toString();
        QCOMPARE(m_owner->put("/customers/" + id + "/", {{"phone", "0711000999"}}).object().value("tax_pin").toString(), "P051234567Q");
        QCOMPARE(m_owner->put("/customers/" + id + "/", {{"tax_pin", ""}}).object().value("tax_pin").toString(), "");
        QCOMPARE(m_owner->post("/customers/", {{"name", "Too long"}, {"tax_pin", QString(21, 'A')}}).status, 400);
    }

    // Whatever the cart worked out, the service takes as it was sent.
    void randomBasketsAreTakenAsTheTillPricedThem()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        for (int round = 0; round < 40; ++round) {
            const PricedBasket basket = tendaro::testing::randomBasket(random);
            const QByteArray where = "seed " + QByteArray::number(seed) + " basket " + QByteArray::number(round);
            const ApiAnswer sold = m_owner->post("/sales/", tendaro::salePayload(basket.input, QStringLiteral("sale-r%1").arg(round)));
            QVERIFY2(sold.status == 201, where + ' ' + sold.raw);
            QVERIFY2(sold.object().value("total").toString() == tendaro::textFromCents(basket.totals.total), where);
            const QJsonArray items = sold.object().value("items").toArray();
            for (qsizetype i = 0; i < items.size(); ++i)
                QVERIFY2(items.at(i)["vat"].toString() == tendaro::textFromCents(basket.totals.lines[i].tax), where);
        }
    }

    void tillsAreNumberedPerBusiness()
    {
        const ApiAnswer first = m_owner->post("/tills/", {{"device_id", "device-a"}});
        QCOMPARE(first.status, 201);
        QCOMPARE(first.object().value("number").toInt(), 1);
        QCOMPARE(first.object().value("receipt_next").toInt(), 1);
        QCOMPARE(first.object().value("z_next").toInt(), 1);
        QCOMPARE(m_owner->post("/tills/", {{"device_id", "device-b"}}).object().value("number").toInt(), 2);
        QCOMPARE(m_owner->post("/tills/", QJsonObject{}).status, 400);

        // The first till sold up to receipt 5 before its database went back to an older copy.
        for (const char *receipt : {"01-000004", "01-000005", "02-000009"}) {
            QCOMPARE(m_owner->post("/sales/", {{"receipt_number", receipt},
                                              {"items", QJsonArray{QJsonObject{{"product_name", "Tea"}, {"quantity", 1}, {"unit_price", "10"}}}}})
                         .status,
                     201);
        }
        const ApiAnswer again = m_owner->post("/tills/", {{"device_id", "device-a"}});
        QCOMPARE(again.status, 200);
        QCOMPARE(again.object().value("id"), first.object().value("id"));
        QCOMPARE(again.object().value("number").toInt(), 1);
        QCOMPARE(again.object().value("receipt_next").toInt(), 6);

        // Another business counts its own tills.
        m_owner->businessId = m_owner->post("/businesses/", {{"name", "Second shop"}}).object().value("id").toString();
        QCOMPARE(m_owner->post("/tills/", {{"device_id", "device-a"}}).object().value("number").toInt(), 1);
    }

    void creditSalesAndPaymentsMoveTheBalance()
    {
        const QString bread = product("Bread", "65", 20).value("id").toString();
        const QJsonObject customer = m_owner->post("/customers/", {{"name", "Mama Njeri"}, {"phone", "0700111222"}, {"is_credit_allowed", true}, {"credit_limit", "5000"}}).object();
        const QString customerId = customer.value("id").toString();
        QCOMPARE(customer.value("balance").toString(), "0.00");

        // 2 x 65 is 130 and 50 is paid, which leaves 80. Without a customer to owe it the sale is
        // refused whole, with no row and no stock move; with one, the 80 becomes the balance.
        const QJsonArray items{QJsonObject{{"product_id", bread}, {"quantity", 2}, {"unit_price", "65"}}};
        const ApiAnswer uncovered = m_owner->post("/sales/", {{"items", items}, {"payments", QJsonArray{QJsonObject{{"method", "cash"}, {"amount", "50"}}}}});
        QCOMPARE(uncovered.status, 400);
        QCOMPARE(m_service->service().db().count("SELECT COUNT(*) FROM sales"), 0);
        QCOMPARE(stockOf(bread), 20.0);

        QCOMPARE(m_owner->post("/sales/", {{"customer_id", customerId}, {"items", items},
                                           {"payments", QJsonArray{QJsonObject{{"method", "cash"}, {"amount", "50"}}}}}).status, 201);
        QCOMPARE(m_owner->get("/customers/" + customerId + "/").object().value("balance").toString(), "80.00");
        QCOMPARE(m_owner->post("/customers/" + customerId + "/payments/", {{"amount", "30"}, {"payment_method", "mpesa"}, {"notes", ""}}).status, 201);
        // 80 - 30 leaves 50. The lookup gives this figure as current_balance, while the customer
        // record calls it balance.
        QCOMPARE(m_owner->get("/customers/lookup/", QUrlQuery("q=njeri")).list().at(0).toObject().value("current_balance").toString(), "50.00");
        QCOMPARE(m_owner->get("/customers/", QUrlQuery("has_balance=true")).list().size(), 1);
        QCOMPARE(m_owner->post("/customers/" + customerId + "/payments/", {{"amount", "-5"}}).status, 400);
    }

    // Sales don't name a shift, so the service has to tie them to the open one. The kept sales are
    // 400, 200 and 600, which makes 1200. Cash is 400 + 100 and M-Pesa 200 + 500, and the drawer
    // should hold the float of 1000 plus 500 in cash, so 1500.
    void shiftFigures()
    {
        const QString rice = product("Rice 1kg", "200", 100).value("id").toString();
        QCOMPARE(m_owner->get("/sales/shifts/current/").data(), QJsonValue(QJsonValue::Null));
        const ApiAnswer opened = m_owner->post("/sales/shifts/", {{"opening_float", "1000"}, {"notes", ""}});
        QCOMPARE(opened.status, 201);
        QCOMPARE(m_owner->post("/sales/shifts/", {{"opening_float", "0"}}).status, 409);
        const QString shift = opened.object().value("id").toString();

        QString lastSale;
        // Returns the status instead of checking it, because a failing QCOMPARE returns from the
        // function it stands in, and that has to be the test. The id is kept in lastSale for the
        // void below.
        auto sell = [&](double quantity, const QJsonArray &payments) {
            const ApiAnswer sold = m_owner->post("/sales/", {{"items", QJsonArray{QJsonObject{{"product_id", rice}, {"quantity", quantity}, {"unit_price", "200"}}}},
                                                             {"payments", payments}});
            lastSale = sold.object().value("id").toString();
            return sold.status;
        };
        // 500 tendered for 400: 100 went back as change, 400 stays in the drawer.
        QCOMPARE(sell(2, {QJsonObject{{"method", "cash"}, {"amount", "500"}}}), 201);
        QCOMPARE(sell(1, {QJsonObject{{"method", "mpesa"}, {"amount", "200"}}}), 201);
        QCOMPARE(sell(3, {QJsonObject{{"method", "cash"}, {"amount", "100"}}, QJsonObject{{"method", "mpesa"}, {"amount", "500"}}}), 201);
        // A voided sale leaves the shift's figures.
        QCOMPARE(sell(1, {QJsonObject{{"method", "cash"}, {"amount", "200"}}}), 201);
        QCOMPARE(m_owner->del("/sales/" + lastSale + "/").status, 200);

        const QJsonObject current = m_owner->get("/sales/shifts/current/").object();
        QCOMPARE(current.value("sale_count").toInt(), 3);
        QCOMPARE(current.value("sales_total").toString(), "1200.00");
        QCOMPARE(current.value("payments").toObject().value("cash").toString(), "500.00");
        QCOMPARE(current.value("payments").toObject().value("mpesa").toString(), "700.00");
        QCOMPARE(current.value("expected_cash").toString(), "1500.00");
        // The key is there but null until the shift is closed; a missing key would read as
        // Undefined in Qt and fail this comparison.
        QCOMPARE(current.value("closing_cash"), QJsonValue(QJsonValue::Null));

        const ApiAnswer closed = m_owner->post("/sales/shifts/" + shift + "/close/", {{"closing_cash", "1450"}, {"notes", "Paid for airtime"}});
        QCOMPARE(closed.status, 200);
        QCOMPARE(closed.object().value("status").toString(), "closed");
        QCOMPARE(closed.object().value("expected_cash").toString(), "1500.00");
        // 1450 counted minus 1500 expected is -50.00, and the shortage raises one sales
        // notification at level error.
        QCOMPARE(closed.object().value("cash_difference").toString(), "-50.00");
        QCOMPARE(m_service->service().db().count("SELECT COUNT(*) FROM notifications WHERE category = 'sales' AND level = 'error'"), 1);
        QCOMPARE(m_owner->post("/sales/shifts/" + shift + "/close/", {{"closing_cash", "1"}}).status, 409);
        QCOMPARE(m_owner->get("/sales/shifts/current/").data(), QJsonValue(QJsonValue::Null));
    }

    void expensesAndReplays()
    {
        // Repeating a request with this key gives the first answer back, with its 201 and its id,
        // marked by a header. A sale repeated by client_local_id answers 200 instead.
        const QList<QPair<QByteArray, QByteArray>> key{{"Idempotency-Key", "9b7a4c1e-0000-4000-8000-000000000001"}};
        const ApiAnswer first = m_owner->post("/expenses/", {{"title", "Rent"}, {"amount", "15000"}, {"category", "Rent"}, {"payment_method", "mpesa"}}, key);
        QCOMPARE(first.status, 201);
        const ApiAnswer replay = m_owner->post("/expenses/", {{"title", "Rent"}, {"amount", "15000"}, {"category", "Rent"}, {"payment_method", "mpesa"}}, key);
        QCOMPARE(replay.status, 201);
        QCOMPARE(replay.object().value("id"), first.object().value("id"));
        QCOMPARE(replay.headers.value("idempotent-replayed"), QByteArray("true"));
        // The same key on another path is a mistake, not a replay.
        QCOMPARE(m_owner->post("/customers/", {{"name", "X"}}, key).status, 409);
        m_owner->post("/expenses/", {{"title", "Airtime"}, {"amount", 200}, {"category", "Utilities"}});
        QCOMPARE(m_owner->get("/expenses/").meta().value("total").toInt(), 2);
        QCOMPARE(m_owner->post("/expenses/", {{"title", "Nothing"}, {"amount", "0"}}).status, 400);

        const QString id = first.object().value("id").toString();
        QCOMPARE(m_owner->put("/expenses/" + id + "/", {{"amount", "14000"}}).object().value("amount").toString(), "14000.00");
        // By amount 200 comes before 14000; compared as text, the 14000 would come first.
        QCOMPARE(m_owner->get("/expenses/", QUrlQuery("ordering=amount")).list().at(0).toObject().value("title").toString(), "Airtime");
        QCOMPARE(m_owner->get("/expenses/", QUrlQuery("category=rent")).list().size(), 1);
        QCOMPARE(m_owner->del("/expenses/" + id + "/").status, 200);
        QCOMPARE(m_owner->get("/expenses/").meta().value("total").toInt(), 1);
    }

    // Takes a second account through invitation, sign-up and acceptance. The owner creates the
    // product, since the rep's own attempt to add one is refused.
    void salesRepMaySellButNotManage()
    {
        const QString shop = m_owner->businessId;
        m_owner->post(QString("/businesses/%1/invitations/").arg(shop), {{"phone_number", "0799000123"}, {"role", "sales_rep"}});
        ApiTestClient rep(*m_service);
        rep.signUp("0799000123");
        rep.post("/invitations/" + rep.get("/invitations/pending/").list().at(0).toObject().value("id").toString() + "/accept/");
        // This account joined by invitation and didn't sign up with a business, so the shop is set
        // by hand before the shop requests.
        rep.businessId = shop;
        const QString tea = product("Tea leaves", "50", 5).value("id").toString();
        QCOMPARE(rep.get("/products/lookup/", QUrlQuery("q=tea")).list().size(), 1);
        // A sale that sends no payments is accepted here, unlike the sale without a customer whose
        // payments fall short.
        QCOMPARE(rep.post("/sales/", {{"items", QJsonArray{QJsonObject{{"product_id", tea}, {"quantity", 1}, {"unit_price", "50"}}}}}).status, 201);
        QCOMPARE(rep.post("/products/", {{"name", "Sneaky"}, {"price", "1"}}).status, 403);
        QCOMPARE(rep.patch("/products/" + tea + "/stock/", {{"stock_qty", 100}}).status, 403);
        QCOMPARE(rep.get("/expenses/").status, 403);
        QCOMPARE(rep.get("/reports/summary/").status, 403);
        QCOMPARE(stockOf(tea), 4.0);
    }

    void importCsvAndWorkbook()
    {
        const QByteArray csv = "Name,Price,Stock_Qty,Barcode,Category,VAT band\n"
                               "\"Omo, 1kg\",250,12,OMO1,Cleaning,b\n"
                               ",10,1,,\n"
                               "Kiwi polish,bad,3,KIWI,Cleaning\n"
                               "Royco cubes,5,200,ROY,,\n"
                               "Milk,60,5,MILK,,16\n";
        const ApiAnswer imported = upload("stock.csv", csv);
        QCOMPARE(imported.status, 200);
        QCOMPARE(imported.object().value("created").toInt(), 2);
        const QJsonArray problems = imported.object().value("errors").toArray();
        QCOMPARE(problems.size(), 2);
        QCOMPARE(problems.at(1).toObject().value("row").toInt(), 6);
        QCOMPARE(problems.at(1).toObject().value("message").toString(), "The VAT band must be one of A, B, C, D, E.");
        QCOMPARE(m_owner->get("/products/barcode/OMO1/").object().value("name").toString(), "Omo, 1kg");
        QCOMPARE(m_owner->get("/products/barcode/OMO1/").object().value("vat_band").toString(), "B");
        QCOMPARE(m_owner->get("/products/barcode/ROY/").object().value("vat_band").toString(), "D"); // the business's default

        QTemporaryDir dir;
        const QByteArray path = dir.filePath("stock.xlsx").toLocal8Bit();
        lxw_workbook *workbook = workbook_new(path.constData());
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
        worksheet_write_string(sheet, 0, 0, "name", nullptr);
        worksheet_write_string(sheet, 0, 1, "price", nullptr);
        worksheet_write_string(sheet, 0, 2, "barcode", nullptr);
        worksheet_write_string(sheet, 1, 0, "Omo 1kg new pack", nullptr);
        worksheet_write_number(sheet, 1, 1, 265.5, nullptr);
        worksheet_write_string(sheet, 1, 2, "OMO1", nullptr);
        worksheet_write_string(sheet, 2, 0, "Geisha soap", nullptr);
        worksheet_write_number(sheet, 2, 1, 45, nullptr);
        QCOMPARE(workbook_close(workbook), LXW_NO_ERROR);
        QFile file(dir.filePath("stock.xlsx"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ApiAnswer fromWorkbook = upload("stock.xlsx", file.readAll());
        QCOMPARE(fromWorkbook.status, 200);
        QCOMPARE(fromWorkbook.object().value("updated").toInt(), 1);
        QCOMPARE(fromWorkbook.object().value("created").toInt(), 1);
        QCOMPARE(m_owner->get("/products/barcode/OMO1/").object().value("price").toString(), "265.50");

        QCOMPARE(upload("broken.xlsx", "PK not really a zip").status, 400);
        QCOMPARE(upload("cut.xlsx", workbookWithSheet(sheetRows(3, R"(<c r="A2" t="inlineStr"><is><t>Soap</t></is></c>)").chopped(40))).status, 400);
        QCOMPARE(m_owner->raw("POST", "/products/import/", "{}", "application/json").status, 400);
    }

    void workbooksAreReadWithinTheirLimits_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QString>("message");
        const QByteArray product = R"(<c r="A2" t="inlineStr"><is><t>Soap</t></is></c><c r="B2"><v>45</v></c>)";
        // A few hundred kilobytes that unpack to tens of megabytes of rows.
        QByteArray bomb = sheetRows(1, product).chopped(int(qstrlen("</sheetData></worksheet>")));
        // Rows of nothing, which no row count stops.
        const QByteArray same = R"(<row><c r="A2"><v> </v></c></row>)";
        // Reserving once spares the loop repeated copies of tens of megabytes. The closing tags
        // were cut off above so that rows can be appended, and they are put back when the data row
        // is registered.
        bomb.reserve(40 * 1024 * 1024);
        while (bomb.size() < 40 * 1024 * 1024)
            bomb += same;
        QTest::newRow("part unpacking past its limit") << bomb + "</sheetData></worksheet>" << "unpacks to more than 8 MB";
        // One more than aWorkbookAtTheRowLimitIsImported() gets through, so the two tests together
        // pin the limit at exactly 10000.
        QTest::newRow("one row past the limit") << sheetRows(10001, product) << "at most 10000 products";
    }

    void workbooksAreReadWithinTheirLimits()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QString, message);
        const QByteArray workbook = workbookWithSheet(sheet);
        // The repeated rows deflate well, so even the 40 MB sheet must make an upload under 1 MB:
        // what gets refused is the content, not a large request.
        QVERIFY(workbook.size() < 1024 * 1024);
        const ApiAnswer answer = upload("stock.xlsx", workbook);
        QCOMPARE(answer.status, 400);
        // The text may stand in the general message or under the file field, so both are joined
        // before searching; a failure prints the raw answer.
        QVERIFY2((answer.error().value("message").toString() + answer.details().value("file").toString()).contains(message), answer.raw.constData());
        QCOMPARE(m_service->service().db().count("SELECT COUNT(*) FROM products"), 0);
    }

    // The rows share one name and have no price or barcode, yet each becomes a product of its own,
    // so rows aren't matched by name.
    void aWorkbookAtTheRowLimitIsImported()
    {
        const ApiAnswer answer = upload("stock.xlsx", workbookWithSheet(sheetRows(10000, R"(<c r="A2" t="inlineStr"><is><t>Soap</t></is></c>)")));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.object().value("created").toInt(), 10000);
    }
};

// Starts the tests with a QCoreApplication and no GUI. The moc output is included below because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_ServiceShop)
#include "tst_ServiceShop.moc"

#include "ApiFixture.h"
#include "api/ApiCatalogue.h"
#include "api/ApiError.h"

#include <QJsonArray>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

using Call = std::function<QCoro::Task<>(ApiCatalogue &)>;
using Query = QMap<QString, QString>;
// QTest columns need registered metatypes. The alias also keeps the comma of QMap<QString,
// QString> out of the macro, which would read it as two arguments.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Query)

namespace {

// Wraps an operation whose answer the row does not look at.
template<typename F>
Call call(F f)
{
    // The returned lambda is itself a coroutine and reads f from its closure, so the Call has to
    // outlive the task; the test holds it in a local until run() returns.
    return [f](ApiCatalogue &api) -> QCoro::Task<> { co_await f(api); };
}

// Undefined stands for no body at all, which differs from an empty object: suspending a member
// sends no bytes, submitting a supplier sends {}.
const QJsonValue kNoBody(QJsonValue::Undefined);

} // namespace

class tst_ApiCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestsAreSentExactly_data()
    {
        QTest::addColumn<Call>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Query>("query");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<bool>("idempotent");

        QTest::newRow("register leaves out an empty e-mail")
            << call([](ApiCatalogue &a) { return a.registerAccount("Amina Otieno", "0712345678", "", "s3cret!"); })
            << QByteArray("POST") << "/auth/register/" << Query{}
            << QJsonValue(QJsonObject{{"full_name", "Amina Otieno"}, {"phone", "0712345678"}, {"password", "s3cret!"}})
            << false;
        QTest::newRow("deactivate without a refresh token")
            << call([](ApiCatalogue &a) { return a.deactivateAccount(std::nullopt); }) << QByteArray("POST")
            << "/auth/deactivate/" << Query{} << QJsonValue(QJsonObject{}) << false;
        QTest::newRow("barcode is one encoded path segment")
            << call([](ApiCatalogue &a) { return a.barcode("AB/12 3"); }) << QByteArray("GET")
            << "/products/barcode/AB%2F12%203/" << Query{} << kNoBody << false;
        QTest::newRow("stock travels as a number")
            << call([](ApiCatalogue &a) { return a.setStock("41", 12.5); }) << QByteArray("PATCH")
            << "/products/41/stock/" << Query{} << QJsonValue(QJsonObject{{"stock_qty", 12.5}}) << false;
        QTest::newRow("category delete without a target sends null")
            << call([](ApiCatalogue &a) { return a.deleteCategory("9", std::nullopt); }) << QByteArray("DELETE")
            << "/products/categories/9/" << Query{} << QJsonValue(QJsonObject{{"reassign_to", QJsonValue::Null}})
            << false;
        QTest::newRow("category delete with a target")
            << call([](ApiCatalogue &a) { return a.deleteCategory("9", QStringLiteral("3")); }) << QByteArray("DELETE")
            << "/products/categories/9/" << Query{} << QJsonValue(QJsonObject{{"reassign_to", "3"}}) << false;
        QTest::newRow("payment notes default to empty")
            << call([](ApiCatalogue &a) { return a.recordPayment("c1", "500.00", "mpesa", std::nullopt); })
            << QByteArray("POST") << "/customers/c1/payments/" << Query{}
            << QJsonValue(QJsonObject{{"amount", "500.00"}, {"payment_method", "mpesa"}, {"notes", ""}}) << false;
        QTest::newRow("expense sends the four listed fields")
            << call([](ApiCatalogue &a) {
                   return a.createExpense(QJsonObject{{"title", "Rent"}, {"amount", "15000.00"}, {"category", "Rent"},
                                                      {"payment_method", "cash"}, {"client_local_id", "exp-1"}});
               })
            << QByteArray("POST") << "/expenses/" << Query{}
            << QJsonValue(QJsonObject{{"title", "Rent"}, {"amount", "15000.00"}, {"category", "Rent"}, {"payment_method", "cash"}})
            << false;
        QTest::newRow("shift opening")
            << call([](ApiCatalogue &a) { return a.openShift("2000.00", ""); }) << QByteArray("POST") << "/sales/shifts/"
            << Query{} << QJsonValue(QJsonObject{{"opening_float", "2000.00"}, {"notes", ""}}) << false;
        QTest::newRow("shift closing")
            << call([](ApiCatalogue &a) { return a.closeShift("s7", "5400.00", "short by 100"); }) << QByteArray("POST")
            << "/sales/shifts/s7/close/" << Query{}
            << QJsonValue(QJsonObject{{"closing_cash", "5400.00"}, {"notes", "short by 100"}}) << false;
        QTest::newRow("supplier draft is not submitted")
            << call([](ApiCatalogue &a) { return a.createSupplierDraft(QJsonObject{{"legal_name", "Bidco"}, {"phone", "0700"}}); })
            << QByteArray("POST") << "/procurement/suppliers/" << Query{}
            << QJsonValue(QJsonObject{{"legal_name", "Bidco"}, {"phone", "0700"}, {"submit", false}}) << true;
        QTest::newRow("supplier suspend")
            << call([](ApiCatalogue &a) { return a.supplierAction("5", "suspend", QStringLiteral("Suspended from the terminal")); })
            << QByteArray("POST") << "/procurement/suppliers/5/lifecycle/" << Query{}
            << QJsonValue(QJsonObject{{"action", "suspend"}, {"reason", "Suspended from the terminal"}}) << true;
        QTest::newRow("supplier submit")
            << call([](ApiCatalogue &a) { return a.supplierAction("5", "submit", std::nullopt); }) << QByteArray("POST")
            << "/procurement/suppliers/5/submit/" << Query{} << QJsonValue(QJsonObject{}) << true;
        QTest::newRow("supplier approve")
            << call([](ApiCatalogue &a) { return a.supplierAction("5", "approve", std::nullopt); }) << QByteArray("POST")
            << "/procurement/suppliers/5/approve/" << Query{} << QJsonValue(QJsonObject{}) << true;
        QTest::newRow("requisition decision note defaults to empty")
            << call([](ApiCatalogue &a) { return a.decideRequisition("r1", "approve", std::nullopt); })
            << QByteArray("POST") << "/procurement/requisitions/r1/decide/" << Query{}
            << QJsonValue(QJsonObject{{"decision", "approve"}, {"note", ""}}) << true;
        QTest::newRow("order without sourcing is a direct purchase")
            << call([](ApiCatalogue &a) { return a.createOrder("s1", "", QJsonArray{QJsonObject{{"quantity", "2"}}}); })
            << QByteArray("POST") << "/procurement/orders/" << Query{}
            << QJsonValue(QJsonObject{{"supplier_id", "s1"}, {"sourcing", "DIRECT_PURCHASE"},
                                      {"lines", QJsonArray{QJsonObject{{"quantity", "2"}}}}})
            << true;
        QTest::newRow("order receive goes to receipts")
            << call([](ApiCatalogue &a) { return a.orderAction("o1", "receive", QJsonObject{{"notes", ""}, {"lines", QJsonArray{}}}); })
            << QByteArray("POST") << "/procurement/orders/o1/receipts/" << Query{}
            << QJsonValue(QJsonObject{{"notes", ""}, {"lines", QJsonArray{}}}) << true;
        QTest::newRow("order accept goes to acceptances")
            << call([](ApiCatalogue &a) { return a.orderAction("o1", "accept", QJsonObject{}); }) << QByteArray("POST")
            << "/procurement/orders/o1/acceptances/" << Query{} << QJsonValue(QJsonObject{}) << true;
        QTest::newRow("order close")
            << call([](ApiCatalogue &a) { return a.orderAction("o1", "close", QJsonObject{{"reason", "Complete"}}); })
            << QByteArray("POST") << "/procurement/orders/o1/close/" << Query{}
            << QJsonValue(QJsonObject{{"reason", "Complete"}}) << true;
        QTest::newRow("claim return")
            << call([](ApiCatalogue &a) { return a.returnClaimStock("c2"); }) << QByteArray("POST")
            << "/procurement/claims/c2/return-stock/" << Query{} << QJsonValue(QJsonObject{}) << true;
        QTest::newRow("members of the chosen business")
            << call([](ApiCatalogue &a) { return a.updateMemberRole("m3", "manager"); }) << QByteArray("PUT")
            << "/businesses/b1/members/m3/" << Query{} << QJsonValue(QJsonObject{{"role", "manager"}}) << false;
        QTest::newRow("member suspend has no body")
            << call([](ApiCatalogue &a) { return a.setMemberStatus("m3", "suspend"); }) << QByteArray("POST")
            << "/businesses/b1/members/m3/suspend/" << Query{} << kNoBody << false;
        QTest::newRow("invitation cancel is a delete")
            << call([](ApiCatalogue &a) { return a.invitationAction("i1", "cancel"); }) << QByteArray("DELETE")
            << "/invitations/i1/" << Query{} << kNoBody << false;
        QTest::newRow("invitation accept")
            << call([](ApiCatalogue &a) { return a.invitationAction("i1", "accept"); }) << QByteArray("POST")
            << "/invitations/i1/accept/" << Query{} << kNoBody << false;
        QTest::newRow("report without a range sends empty bounds")
            << call([](ApiCatalogue &a) { return a.report("summary", std::nullopt, std::nullopt); }) << QByteArray("GET")
            << "/reports/summary/" << Query{{"start", ""}, {"end", ""}} << kNoBody << false;
        QTest::newRow("legal document of a given version")
            << call([](ApiCatalogue &a) { return a.legalDocument("terms", QStringLiteral("3")); }) << QByteArray("GET")
            << "/legal/terms/" << Query{{"version", "3"}} << kNoBody << false;
        QTest::newRow("legal acceptance")
            << call([](ApiCatalogue &a) { return a.acceptLegal("privacy", "2", "desktop", "1.3.4"); })
            << QByteArray("POST") << "/legal/privacy/accept/" << Query{}
            << QJsonValue(QJsonObject{{"version", "2"}, {"platform", "desktop"}, {"app_version", "1.3.4"}}) << false;
        QTest::newRow("notifications page size")
            << call([](ApiCatalogue &a) { return a.notifications(); }) << QByteArray("GET") << "/notifications/"
            << Query{{"page_size", "50"}} << kNoBody << false;
        QTest::newRow("credit notes of a sale")
            << call([](ApiCatalogue &a) { return a.creditNotesOf("s-7"); }) << QByteArray("GET") << "/credit-notes/"
            << Query{{"sale", "s-7"}, {"page_size", "100"}} << kNoBody << false;
        QTest::newRow("pull asks for every entity")
            << call([](ApiCatalogue &a) { return a.pull("1970-01-01T00:00:00Z"); }) << QByteArray("GET")
            << "/sync/changes/"
            << Query{{"since", "1970-01-01T00:00:00Z"},
                     {"entity_types", "product,customer,sale,expense,supplier,requisition,purchase_order,rfq,credit_note"}}
            << kNoBody << false;
        QTest::newRow("pull of a page")
            << call([](ApiCatalogue &a) { return a.pull("12:0:p-9", 2000); }) << QByteArray("GET") << "/sync/changes/"
            << Query{{"since", "12:0:p-9"},
                     {"entity_types", "product,customer,sale,expense,supplier,requisition,purchase_order,rfq,credit_note"},
                     {"limit", "2000"}}
            << kNoBody << false;
    }

    void requestsAreSentExactly()
    {
        QFETCH(Call, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(Query, query);
        QFETCH(QJsonValue, body);
        QFETCH(bool, idempotent);
        ApiFixture f;
        // Chosen before the call because the member rows expect /businesses/b1/ in their path.
        f.session.setCurrentBusinessId(QStringLiteral("b1"));
        ApiCatalogue api(f.client);
        f.server.setHandler([](const SeenRequest &) { return ScriptedReply::json(200, QJsonObject{{"data", QJsonObject{{"id", 1}}}}); });

        run(operation(api));

        QCOMPARE(f.server.requests().size(), 1);
        const SeenRequest &seen = f.server.requests().first();
        QCOMPARE(seen.method, method);
        QCOMPARE(seen.path, path);
        Query sentQuery;
        // Full decoding lets the table hold plain text, colons and commas included. The map
        // ignores the order of the parameters, and a repeated key would keep just its last value.
        for (const auto &item : seen.query.queryItems(QUrl::FullyDecoded))
            sentQuery.insert(item.first, item.second);
        QCOMPARE(sentQuery, query);
        if (body.isUndefined())
            QVERIFY2(seen.body.isEmpty(), seen.body.constData());
        else
            QCOMPARE(seen.json(), body);
        QCOMPARE(seen.hasHeader("Idempotency-Key"), idempotent);
    }

    void idempotencyKeysAreFreshPerCall()
    {
        ApiFixture f;
        ApiCatalogue api(f.client);
        // Two calls with equal arguments are two separate operations, so their keys must differ,
        // unlike SyncEngine's key, which stays the same for every retry of one outbox row.
        run(api.submitRequisition(QStringLiteral("r1")));
        run(api.submitRequisition(QStringLiteral("r1")));
        const QByteArray first = f.server.requests()[0].header("Idempotency-Key");
        const QByteArray second = f.server.requests()[1].header("Idempotency-Key");
        QVERIFY(!first.isEmpty());
        QVERIFY(first != second);
        // fromString gives a null UUID for malformed text, whose version is not Random, so this
        // also checks the format.
        QVERIFY(QUuid::fromString(QString::fromLatin1(first)).version() == QUuid::Random);
    }

    void answersAreNormalised()
    {
        ApiFixture f;
        ApiCatalogue api(f.client);
        // The handler answers by path; a path it does not list gets an empty object with status
        // 200.
        f.server.setHandler([](const SeenRequest &r) {
            if (r.path == QLatin1String("/sales/shifts/current/"))
                return ScriptedReply::json(200, QJsonObject{{"data", QJsonValue::Null}});
            if (r.path.startsWith(QLatin1String("/products/barcode/")))
                return ScriptedReply::error(404, "NOT_FOUND", "No such product");
            if (r.path == QLatin1String("/customers/lookup/"))
                return ScriptedReply::json(200, QJsonObject{{"data", QJsonArray{
                    QJsonObject{{"id", 4}, {"name", "Wanjiku"}, {"current_balance", "250.00"}},
                    QJsonObject{{"id", 5}, {"name", "Otieno"}, {"balance", "10.00"}, {"current_balance", "99"}}}}});
            if (r.path == QLatin1String("/procurement/orders/"))
                return ScriptedReply::json(201, QJsonObject{{"data", QJsonObject{{"id", 8}, {"number", "PO-0008"}}}});
            // The sale is echoed back, so the client_local_id in the result is the one that was
            // sent.
            if (r.path == QLatin1String("/sales/"))
                return ScriptedReply::json(201, QJsonObject{{"data", r.json()}});
            if (r.path == QLatin1String("/members/permissions/me/"))
                return ScriptedReply::json(200, QJsonObject{{"data", QJsonObject{{"permissions",
                    QJsonObject{{"readProducts", true}, {"createSale", true}, {"deleteProduct", false}}}}}});
            return ScriptedReply::json(200, QJsonObject{});
        });

        // A null shift and a 404 for a barcode both come back as an empty optional; the 404 must
        // not surface as an exception.
        QVERIFY(!run(api.currentShift()).has_value());
        QVERIFY(!run(api.barcode(QStringLiteral("000"))).has_value());

        const auto customers = run(api.lookupCustomers(QStringLiteral("a"), LookupOptions{}));
        QCOMPARE(customers.size(), 2);
        // The first customer has just current_balance, so 250.00 is used; the second has both, and
        // balance wins with 10.00 over 99.
        QCOMPARE(customers[0].balance, QStringLiteral("250.00"));
        QCOMPARE(customers[1].balance, QStringLiteral("10.00"));

        const PurchaseOrder order = run(api.createOrder(QStringLiteral("s9"), QString(), QJsonArray{}));
        // The answer carries id and number but no supplier, so s9 can only come from the argument.
        QCOMPARE(order.supplier_id, QStringLiteral("s9"));
        QCOMPARE(order.number, QStringLiteral("PO-0008"));

        SaleInput input;
        input.items.append(SaleItem{});
        input.items[0].product_id = QStringLiteral("p1");
        input.items[0].quantity = 2;
        input.items[0].unit_price = QStringLiteral("50");
        // The input has no id yet, so each call makes a fresh one with the sale- prefix; once the
        // caller sets sale-mine, that is sent unchanged.
        const Sale first = run(api.createSale(input));
        const Sale second = run(api.createSale(input));
        QVERIFY(first.client_local_id.startsWith(QLatin1String("sale-")));
        QVERIFY(first.client_local_id != second.client_local_id);
        input.client_local_id = QStringLiteral("sale-mine");
        QCOMPARE(run(api.createSale(input)).client_local_id, QStringLiteral("sale-mine"));

        // Of the three flags the false deleteProduct is left out. Sorting makes the check
        // independent of the order of the codes.
        QStringList permissions = run(api.myPermissions());
        permissions.sort();
        QCOMPARE(permissions, (QStringList{"createSale", "readProducts"}));
    }

    void permissionShapes_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QStringList>("codes");
        // Six entries give four codes: the empty key is passed over for permission, and the number
        // 3 and the empty object add nothing.
        QTest::newRow("list of texts and objects")
            << QJsonValue(QJsonArray{"a", QJsonObject{{"code", "b"}}, QJsonObject{{"name", "c"}}, QJsonObject{{"key", ""}, {"permission", "d"}}, 3, QJsonObject{}})
            << QStringList{"a", "b", "c", "d"};
        // The codes sit three levels down, under data, role and permission_codes, and texts and
        // objects may be mixed in the list.
        QTest::newRow("role with codes") << QJsonValue(QJsonObject{{"data", QJsonObject{{"role", QJsonObject{{"permission_codes", QJsonArray{"x", QJsonObject{{"code", "y"}}}}}}}}})
                                         << QStringList{"x", "y"};
        QTest::newRow("results list") << QJsonValue(QJsonObject{{"results", QJsonArray{"p"}}}) << QStringList{"p"};
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QStringList{};
    }

    void permissionShapes()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(QStringList, codes);
        QCOMPARE(ApiCatalogue::permissionCodes(answer), codes);
    }

    void membersNeedAChosenBusiness()
    {
        ApiFixture f;
        ApiCatalogue api(f.client);
        try {
            // No business was chosen in this fixture, so the call has to throw before it sends
            // anything; returning normally reaches QFAIL.
            run(api.inviteMember(QStringLiteral("0712"), QStringLiteral("sales_rep")));
            QFAIL("expected an error");
        } catch (const Error &e) {
            QCOMPARE(e.message(), QStringLiteral("Choose a business first."));
        }
        QVERIFY(f.server.requests().isEmpty());
    }
};

// The tests need an event loop but no GUI, so QCoreApplication is enough. The include after it is
// needed because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(tst_ApiCatalogue)
#include "tst_ApiCatalogue.moc"

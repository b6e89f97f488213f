/*
 * Takes one purchase through the service's HTTP routes, from supplier approval through
 * requisition, order and receipts to a claim, and then checks who is kept out. Each step uses ids
 * returned by earlier ones, so the calls cannot be reordered, and several steps are also tried too
 * early or twice to see them refused with 409. The stock of a single product shows whether
 * receipts and returns were booked. The second test joins a sales rep to a shop and expects 403 on
 * purchasing routes.
 */
#include "ApiTestClient.h"

#include "TestService.h"

#include <QTest>

using namespace tendaro::service;

// Each test builds its own TestService, so they share no state and can run in any order.
class tst_ServiceProcurement : public QObject
{
    Q_OBJECT

private slots:
    // The flour stock runs through the whole test: 2 at the start, 4 and then 6 received makes 12,
    // and 2 returned to the supplier leaves 10.
    void supplierToReceiptToClaim()
    {
        TestService service;
        ApiTestClient owner(service);
        owner.signUpWithBusiness("0711777888");
        const QString flour = owner.post("/products/", {{"name", "Flour 2kg"}, {"price", "180"}, {"cost_price", "150"}, {"stock_qty", 2}})
                                  .object().value("id").toString();

        // With submit false the supplier stays a draft, which lets the next lines show that
        // approval is refused until it has been submitted.
        const QJsonObject supplier = owner.post("/procurement/suppliers/", {{"legal_name", "Unga Ltd"}, {"phone", "0722111222"}, {"submit", false}}).object();
        const QString supplierId = supplier.value("id").toString();
        QCOMPARE(supplier.value("status").toString(), "draft");
        QCOMPARE(owner.post("/procurement/suppliers/" + supplierId + "/approve/").status, 409);
        QCOMPARE(owner.post("/procurement/suppliers/" + supplierId + "/submit/").status, 200);
        QCOMPARE(owner.post("/procurement/suppliers/" + supplierId + "/approve/").status, 200);
        // The search ignores case: unga finds Unga Ltd. The status filter matches because the
        // supplier was approved just before.
        QCOMPARE(owner.get("/procurement/suppliers/lookup/", QUrlQuery("q=unga&status=approved")).list().size(), 1);

        const QJsonObject requisition = owner.post("/procurement/requisitions/", {{"title", "Weekly restock"},
            {"lines", QJsonArray{QJsonObject{{"line_type", "STOCK_GOODS"}, {"product_id", flour}, {"description", "Flour 2kg"}, {"quantity", "10"}, {"estimated_price", "150"}}}}}).object();
        const QString requisitionId = requisition.value("id").toString();
        const QString requisitionLine = requisition.value("lines").toArray().at(0).toObject().value("id").toString();
        QCOMPARE(owner.post("/procurement/requisitions/" + requisitionId + "/submit/").status, 200);
        // An unknown decision must leave the requisition undecided, or the approval on the next
        // line would not get its 200.
        QCOMPARE(owner.post("/procurement/requisitions/" + requisitionId + "/decide/", {{"decision", "maybe"}}).status, 400);
        QCOMPARE(owner.post("/procurement/requisitions/" + requisitionId + "/decide/", {{"decision", "approve"}, {"note", ""}}).status, 200);

        // The order line names only the requisition line, not a product. The product must be found
        // through that link for the receipts to raise the flour stock.
        const ApiAnswer order = owner.post("/procurement/orders/", {{"supplier_id", supplierId}, {"sourcing", "DIRECT_PURCHASE"},
            {"lines", QJsonArray{QJsonObject{{"requisition_line_id", requisitionLine}, {"quantity", "10"}, {"unit_price", "150"}}}}});
        QCOMPARE(order.status, 201);
        const QString orderId = order.object().value("id").toString();
        QCOMPARE(order.object().value("supplier_name").toString(), "Unga Ltd");
        // Numbering starts at 1, as this is the first order in a new service.
        QCOMPARE(order.object().value("number").toString(), "PO-00001");
        const QString line = order.object().value("lines").toArray().at(0).toObject().value("id").toString();

        // Each step in turn; a step out of order is refused.
        QCOMPARE(owner.post("/procurement/orders/" + orderId + "/issue/").status, 409);
        // The pairs run in the order the service demands, each answer allowing the next step. The
        // action doubles as the failure message, so a failing run names the step it stopped at.
        for (const auto &[action, body] : {std::pair{"submit", QJsonObject{}}, std::pair{"decide", QJsonObject{{"decision", "approve"}}},
                                          std::pair{"issue", QJsonObject{}}, std::pair{"acknowledge", QJsonObject{}},
                                          std::pair{"acceptances", QJsonObject{}}})
            QVERIFY2(owner.post("/procurement/orders/" + orderId + "/" + action + "/", body).status == 200, action);
        // A receipt for a line that is not on the order is refused and books nothing; the order
        // still takes the full 10 afterwards.
        QCOMPARE(owner.post("/procurement/orders/" + orderId + "/receipts/", {{"notes", ""}, {"lines", QJsonArray{QJsonObject{{"purchase_order_line_id", "nope"}, {"quantity", "1"}}}}}).status, 400);
        // 4 of the 10 ordered, so the order stays open for the other 6.
        QCOMPARE(owner.post("/procurement/orders/" + orderId + "/receipts/", {{"notes", ""}, {"lines", QJsonArray{QJsonObject{{"purchase_order_line_id", line}, {"quantity", "4"}}}}}).status, 200);
        QCOMPARE(owner.get("/procurement/orders/" + orderId + "/").object().value("status").toString(), "partially_received");
        QCOMPARE(owner.post("/procurement/orders/" + orderId + "/receipts/", {{"notes", ""}, {"lines", QJsonArray{QJsonObject{{"purchase_order_line_id", line}, {"quantity", "6"}}}}}).status, 200);
        QCOMPARE(owner.get("/products/" + flour + "/").object().value("stock_qty").toDouble(), 12.0);
        QCOMPARE(owner.post("/procurement/orders/" + orderId + "/close/", {{"reason", "Complete"}}).object().value("status").toString(), "closed");

        // A claim can still be raised after the order is closed. It covers 2 of the 10 received.
        const ApiAnswer claim = owner.post("/procurement/claims/", {{"purchase_order_id", orderId}, {"purchase_order_line_id", line}, {"reason", "Torn bags"}, {"quantity", "2"}});
        QCOMPARE(claim.status, 201);
        const QString claimId = claim.object().value("id").toString();
        QCOMPARE(owner.post("/procurement/claims/" + claimId + "/return-stock/").status, 200);
        // Stock goes back only once. A second return would take the stock from 10 down to 8, which
        // the next line would show.
        QCOMPARE(owner.post("/procurement/claims/" + claimId + "/return-stock/").status, 409);
        QCOMPARE(owner.get("/products/" + flour + "/").object().value("stock_qty").toDouble(), 10.0);
        QCOMPARE(owner.get("/procurement/claims/", QUrlQuery("status=stock_returned")).meta().value("total").toInt(), 1);

        // This line has just a description and no product, so quotes can be asked for goods the
        // shop does not stock yet.
        const QString rfq = owner.post("/procurement/rfqs/", {{"title", "Sugar quotes"}, {"lines", QJsonArray{QJsonObject{{"description", "Sugar 50kg"}, {"quantity", "5"}}}}})
                                .object().value("id").toString();
        const QString token = owner.post("/procurement/rfqs/" + rfq + "/publish/").object().value("token").toString();
        QVERIFY(token.size() >= 20);
        // This client never signs up or picks a business; the token in the path is all it
        // presents.
        ApiTestClient outsider(service);
        const ApiAnswer published = outsider.get("/public/rfqs/" + token + "/");
        QCOMPARE(published.status, 200);
        QCOMPARE(published.object().value("lines").toArray().size(), 1);
        QCOMPARE(outsider.get("/public/rfqs/not-a-token/").status, 404);

        // Approvals reached the people who buy.
        QVERIFY(owner.get("/notifications/unread-count/").object().value("unread_count").toInt() >= 3);
    }

    // The rep is a real member of the shop, so the refusals come from the role.
    void salesRepsSeeNoPurchasing()
    {
        TestService service;
        ApiTestClient owner(service);
        const QString shop = owner.signUpWithBusiness("0711777999");
        owner.post(QString("/businesses/%1/invitations/").arg(shop), {{"phone_number", "0711777990"}, {"role", "sales_rep"}});
        ApiTestClient rep(service);
        // Signs up with the number the invitation was sent to, which is how it turns up among the
        // pending ones.
        rep.signUp("0711777990");
        rep.post("/invitations/" + rep.get("/invitations/pending/").list().at(0).toObject().value("id").toString() + "/accept/");
        rep.businessId = shop;
        QCOMPARE(rep.get("/procurement/suppliers/").status, 403);
        QCOMPARE(rep.post("/procurement/rfqs/", {{"title", "x"}, {"lines", QJsonArray{QJsonObject{{"description", "y"}}}}}).status, 403);
        // The sync route has to apply the same role check as the direct one, or a rep could create
        // suppliers through it.
        QCOMPARE(rep.post("/sync/supplier/", {{"action", "create"}, {"payload", QJsonObject{{"legal_name", "Sneaky"}}}}).status, 403);
    }
};

QTEST_GUILESS_MAIN(tst_ServiceProcurement)
#include "tst_ServiceProcurement.moc"

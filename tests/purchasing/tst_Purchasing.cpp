#include "support/RecordingStore.h"
#include "purchasing/ProcurementModel.h"
#include "records/Error.h"
#include "tables/DataTable.h"
#include "tables/ServerList.h"
#include "support/RunTask.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace tendaro;
using tendaro::testing::RecordingStore;

namespace {

const QString kRead = QStringLiteral("readProcurement");
const QString kManage = QStringLiteral("manageProcurement");
const QString kApprove = QStringLiteral("approveProcurement");

QJsonObject json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }
QVariantMap map(const char *text) { return json(text).toVariantMap(); }

// A screen of that kind over the store, for a user with these permissions.
std::unique_ptr<ProcurementModel> screen(const QString &kind, RecordingStore &store,
                                         QStringList granted = {kRead, kManage, kApprove})
{
    auto model = std::make_unique<ProcurementModel>();
    model->setKind(kind);
    model->setStore(&store);
    model->setPermissionCheck([granted](const QString &key) { return granted.contains(key); });
    return model;
}

} // namespace

class tst_Purchasing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createSends_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QJsonObject>("sent");

        // Nothing is trimmed, though a name of blanks alone would disable the button in
        // submitRules().
        QTest::newRow("supplier as typed") << "suppliers" << map(R"({"legal_name": " Kapa Oil ", "phone": " 0712 "})")
                                           << "createSupplierDraft" << json(R"({"legal_name": " Kapa Oil ", "phone": " 0712 "})");
        // Without a product the title doubles as the line's description and the price is sent as
        // 0.
        QTest::newRow("requisition without a product")
            << "requisitions" << map(R"({"title": "Weekly restock", "quantity": "3"})") << "createRequisition"
            << json(R"({"title": "Weekly restock", "lines": [{"line_type": "STOCK_GOODS", "description": "Weekly restock",
                        "quantity": "3", "estimated_price": "0"}]})");
        // The empty cost price falls back to the selling price, 160.00, and the product's name
        // replaces the title as the description.
        QTest::newRow("requisition of a synchronised product at its price")
            << "requisitions"
            << map(R"({"title": "Restock", "quantity": "12", "product": {"id": "p-1", "server_id": "p-1", "name": "Sukari 1kg",
                      "cost_price": "", "price": "160.00"}})")
            << "createRequisition"
            << json(R"({"title": "Restock", "lines": [{"line_type": "STOCK_GOODS", "product_id": "p-1", "description": "Sukari 1kg",
                        "quantity": "12", "estimated_price": "160.00"}]})");
        // A null server_id leaves the local id prod-7 as the product_id, and a cost of 120.00 goes
        // before the price of 150.00.
        QTest::newRow("requisition of a till's product at its cost")
            << "requisitions"
            << map(R"({"title": "Restock", "quantity": "1", "product": {"id": "prod-7", "server_id": null, "name": "Unga",
                      "cost_price": "120.00", "price": "150.00"}})")
            << "createRequisition"
            << json(R"({"title": "Restock", "lines": [{"line_type": "STOCK_GOODS", "product_id": "prod-7", "description": "Unga",
                        "quantity": "1", "estimated_price": "120.00"}]})");
        // The supplier is named by its server_id s-9 when it has one. An empty requisition line id
        // is left out of the line, while an empty price becomes 0.
        QTest::newRow("order without a requisition line or price")
            << "orders" << map(R"({"supplier": {"id": "sup-1", "server_id": "s-9"}, "requisition_line_id": "", "quantity": "1", "unit_price": ""})")
            << "createOrder"
            << json(R"({"supplier_id": "s-9", "sourcing": "DIRECT_PURCHASE", "lines": [{"quantity": "1", "unit_price": "0"}]})");
        QTest::newRow("order from a requisition line")
            << "orders" << map(R"({"supplier": {"id": "sup-1"}, "requisition_line_id": "rl-2", "quantity": "4", "unit_price": "99.50"})")
            << "createOrder"
            << json(R"({"supplier_id": "sup-1", "sourcing": "DIRECT_PURCHASE",
                        "lines": [{"requisition_line_id": "rl-2", "quantity": "4", "unit_price": "99.50"}]})");
        // The line id was not typed, yet it is sent as an empty text; an order leaves an empty one
        // out.
        QTest::newRow("claim with an empty line id")
            << "claims" << map(R"({"purchase_order_id": "PO-00001", "reason": "Damaged goods", "quantity": "2"})") << "createClaim"
            << json(R"({"purchase_order_id": "PO-00001", "purchase_order_line_id": "", "reason": "Damaged goods", "quantity": "2"})");
        // An RFQ line has neither a type nor a price.
        QTest::newRow("rfq") << "rfqs" << map(R"({"title": "Weekly flour RFQ", "description": "Unga 2kg", "quantity": "50"})")
                             << "createRfq"
                             << json(R"({"title": "Weekly flour RFQ", "lines": [{"description": "Unga 2kg", "quantity": "50"}]})");
    }

    // What each create sends, and what a success does to the dialog and the list.
    void createSends()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, fields);
        QFETCH(QString, operation);
        QFETCH(QJsonObject, sent);

        RecordingStore store;
        auto model = screen(kind, store);
        // Taken before anything is typed, to prove later that a success puts the form back to this
        // state.
        const QVariantMap starting = model->form();
        QTRY_COMPARE(store.listCalls, 1);
        model->openCreate();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            model->setField(it.key(), it.value());
        QVERIFY(!model->submitDisabled());

        // runCreate() is run to its end here, so the dialog and busy state can be checked at once;
        // the reload may come later and is polled for.
        testing::run(model->runCreate());
        QCOMPARE(store.operations(), QStringList{operation});
        QCOMPARE(store.last(), sent);
        QVERIFY(!model->dialogOpen());
        QVERIFY(!model->busy());
        QCOMPARE(model->form(), starting);
        QTRY_COMPARE(store.listCalls, 2);
    }

    void submitRules_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<bool>("disabled");

        QTest::newRow("supplier blank name") << "suppliers" << map(R"({"legal_name": "   ", "phone": "0712"})") << true;
        QTest::newRow("supplier named") << "suppliers" << map(R"({"legal_name": "Bidco"})") << false;
        QTest::newRow("requisition blank title") << "requisitions" << map(R"({"title": " "})") << true;
        QTest::newRow("order without supplier") << "orders" << map(R"({"unit_price": "10"})") << true;
        // Quantity and price are not typed here, so the starting form has to leave the order
        // sendable.
        QTest::newRow("order with supplier") << "orders" << map(R"({"supplier": {"id": "s"}})") << false;
        QTest::newRow("claim without order") << "claims" << map(R"({"reason": "Broken"})") << true;
        // A claim needs both its order and a reason that is more than blanks.
        QTest::newRow("claim blank reason") << "claims" << map(R"({"purchase_order_id": "PO-1", "reason": "  "})") << true;
        QTest::newRow("claim complete") << "claims" << map(R"({"purchase_order_id": "PO-1", "reason": "Broken"})") << false;
        QTest::newRow("rfq blank title") << "rfqs" << map(R"({"title": ""})") << true;
    }

    void submitRules()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, fields);
        QFETCH(bool, disabled);

        RecordingStore store;
        auto model = screen(kind, store);
        model->openCreate();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            model->setField(it.key(), it.value());
        QCOMPARE(model->submitDisabled(), disabled);
        // submit() refuses on the same condition as the button, so a caller that skips the button
        // still sends nothing.
        QCOMPARE(model->submit(), !disabled);
        QTRY_COMPARE(store.calls.size(), disabled ? 0 : 1);
    }

    void rowActionSends_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QJsonObject>("sent");

        const QVariantMap supplier = map(R"({"id": "sup-5d1", "status": "draft"})");
        QTest::newRow("submit a till's supplier by its local id")
            << "suppliers" << "submit" << supplier << "supplierAction" << json(R"({"id": "sup-5d1", "action": "submit"})");
        QTest::newRow("approve supplier") << "suppliers" << "approve" << supplier << "supplierAction"
                                          << json(R"({"id": "sup-5d1", "action": "approve"})");
        const QVariantMap requisition = map(R"({"id": "r-1"})");
        QTest::newRow("submit requisition") << "requisitions" << "submit" << requisition << "submitRequisition" << json(R"({"id": "r-1"})");
        // Approving passes no note, so the log has no note key at all.
        QTest::newRow("approve requisition, no note")
            << "requisitions" << "approve" << requisition << "decideRequisition" << json(R"({"id": "r-1", "decision": "approve"})");
        // The three lines matter to receive alone; the other order rows show that they are not
        // sent along.
        const QVariantMap order = map(R"({"id": "o-1", "lines": [{"id": "l-1"}, {"id": "l-2"}, {"id": "l-3"}]})");
        QTest::newRow("submit order") << "orders" << "submit" << order << "orderAction"
                                      << json(R"({"id": "o-1", "action": "submit", "body": {}})");
        // The button is called decide, but the decision it sends is fixed to approve.
        QTest::newRow("decide order") << "orders" << "decide" << order << "orderAction"
                                      << json(R"({"id": "o-1", "action": "decide", "body": {"decision": "approve"}})");
        QTest::newRow("accept order") << "orders" << "accept" << order << "orderAction"
                                      << json(R"({"id": "o-1", "action": "accept", "body": {}})");
        QTest::newRow("close order") << "orders" << "close" << order << "orderAction"
                                     << json(R"({"id": "o-1", "action": "close", "body": {"reason": "Complete"}})");
        // Receiving builds one entry per order line, with quantity 1 and the line's id under
        // purchase_order_line_id: l-1, l-2 and l-3 give three entries.
        QTest::newRow("receive three lines")
            << "orders" << "receive" << order << "orderAction"
            << json(R"({"id": "o-1", "action": "receive", "body": {"notes": "", "lines": [
                        {"purchase_order_line_id": "l-1", "quantity": "1"}, {"purchase_order_line_id": "l-2", "quantity": "1"},
                        {"purchase_order_line_id": "l-3", "quantity": "1"}]}})");
        // No lines still means a call, with an empty array in the body.
        QTest::newRow("receive no lines") << "orders" << "receive" << map(R"({"id": "o-2", "lines": []})") << "orderAction"
                                          << json(R"({"id": "o-2", "action": "receive", "body": {"notes": "", "lines": []}})");
        QTest::newRow("return claim stock") << "claims" << "returnStock" << map(R"({"id": "c-1"})") << "returnClaimStock"
                                            << json(R"({"id": "c-1"})");
        QTest::newRow("publish rfq") << "rfqs" << "publish" << map(R"({"id": "q-1"})") << "publishRfq" << json(R"({"id": "q-1"})");
    }

    void rowActionSends()
    {
        QFETCH(QString, kind);
        QFETCH(QString, action);
        QFETCH(QVariantMap, row);
        QFETCH(QString, operation);
        QFETCH(QJsonObject, sent);

        RecordingStore store;
        auto model = screen(kind, store);
        QTRY_COMPARE(store.listCalls, 1);
        model->act(action, row);
        QTRY_COMPARE(store.operations(), QStringList{operation});
        QCOMPARE(store.last(), sent);
        // The wait for the first load above makes this second count proof of a reload.
        QTRY_COMPARE(store.listCalls, 2);
        // Suspending a supplier is the action that opens a question; supplierSuspension() covers
        // it.
        QVERIFY(!model->confirmOpen());
    }

    // In these rows reading alone shows no button. The approval permission brings Approve or
    // Decide, and nothing for claims. The remaining supplier and order buttons need the managing
    // permission, and the two groups are merged in one fixed order.
    void buttonsPerPermission_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QStringList>("labels");

        const QStringList all{kRead, kManage, kApprove};
        const QStringList readOnly{kRead};
        const QStringList approver{kRead, kApprove};
        QTest::newRow("suppliers, all") << "suppliers" << all << QStringList{"Submit", "Approve", "Suspend"};
        QTest::newRow("suppliers, read only") << "suppliers" << readOnly << QStringList{};
        QTest::newRow("suppliers, approver") << "suppliers" << approver << QStringList{"Approve"};
        QTest::newRow("requisitions, all") << "requisitions" << all << QStringList{"Submit", "Approve"};
        QTest::newRow("requisitions, approver") << "requisitions" << approver << QStringList{"Approve"};
        QTest::newRow("orders, all") << "orders" << all
                                     << QStringList{"Submit", "Decide", "Issue", "Acknowledge", "Accept", "Close", "Receive"};
        // Without the approval permission Decide drops out and the other six keep their order.
        QTest::newRow("orders, manager") << "orders" << QStringList{kRead, kManage}
                                         << QStringList{"Submit", "Issue", "Acknowledge", "Accept", "Close", "Receive"};
        QTest::newRow("orders, read only") << "orders" << readOnly << QStringList{};
        QTest::newRow("orders, approver") << "orders" << approver << QStringList{"Decide"};
        QTest::newRow("claims, all") << "claims" << all << QStringList{"Return stock"};
        // Returning stock is not an approval, so an approver sees nothing here.
        QTest::newRow("claims, approver") << "claims" << approver << QStringList{};
        QTest::newRow("rfqs, all") << "rfqs" << all << QStringList{"Publish"};
    }

    void buttonsPerPermission()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, granted);
        QFETCH(QStringList, labels);

        RecordingStore store;
        auto model = screen(kind, store, granted);
        QStringList shown;
        for (const RowAction &action : model->actions())
            shown << action.label;
        QCOMPARE(shown, labels);
        QCOMPARE(model->canCreate(), granted.contains(kManage));
        // openCreate() checks the permission itself, so a call without it leaves the dialog closed
        // even if a caller forgets to hide the button.
        model->openCreate();
        QCOMPARE(model->dialogOpen(), granted.contains(kManage));
    }

    void buttonTones()
    {
        RecordingStore store;
        // The temporary model lives until the end of the statement, long enough for last() to be
        // compared. Suspend is the last supplier button and carries the error tone, while the last
        // buttons below are primary.
        QCOMPARE(screen(QStringLiteral("suppliers"), store)->actions().last(),
                 (RowAction{QStringLiteral("suspend"), QStringLiteral("Suspend"), QStringLiteral("error")}));
        QCOMPARE(screen(QStringLiteral("requisitions"), store)->actions().last().tone, QStringLiteral("primary"));
        QCOMPARE(screen(QStringLiteral("orders"), store)->actions().last().tone, QStringLiteral("primary"));
    }

    // A refused create keeps the dialog and what was typed; a refused action
    // keeps the list; only a create clears the error line.
    void failures()
    {
        RecordingStore store;
        auto model = screen(QStringLiteral("rfqs"), store);
        QTRY_COMPARE(store.listCalls, 1);
        store.failure = std::make_exception_ptr(Error(QStringLiteral("A published document cannot be published.")));
        model->act(QStringLiteral("publish"), map(R"({"id": "q-1"})"));
        QTRY_COMPARE(model->error(), QStringLiteral("A published document cannot be published."));

        model->openCreate();
        model->setField(QStringLiteral("title"), QStringLiteral("Flour"));
        store.failure = std::make_exception_ptr(NeedsConnectionError());
        QSignalSpy errors(model.get(), &ProcurementModel::errorChanged);
        testing::run(model->runCreate());
        QCOMPARE(errors.size(), 2); // cleared, then the new one
        QCOMPARE(model->error(), errorText(NeedsConnectionError()));
        QVERIFY(model->dialogOpen());
        QVERIFY(!model->busy());
        QCOMPARE(model->form().value(QStringLiteral("title")).toString(), QStringLiteral("Flour"));

        // A later row action, refused or not, leaves the line as it is.
        store.failure = nullptr;
        testing::run(model->runAction(QStringLiteral("publish"), map(R"({"id": "q-2"})")));
        QCOMPARE(model->error(), errorText(NeedsConnectionError()));
        QTest::qWait(20);
        QCOMPARE(store.listCalls, 2); // only the successful action reloaded
    }

    // Suspending asks first and closes the question however the call ends.
    void supplierSuspension_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("accepted") << false;
        QTest::newRow("offline") << true;
    }

    void supplierSuspension()
    {
        QFETCH(bool, offline);
        RecordingStore store;
        auto model = screen(QStringLiteral("suppliers"), store);
        QTRY_COMPARE(store.listCalls, 1);
        if (offline)
            store.failure = std::make_exception_ptr(NeedsConnectionError());

        model->act(QStringLiteral("suspend"), map(R"({"id": "s-1"})"));
        QVERIFY(model->confirmOpen());
        QVERIFY(store.calls.isEmpty());
        QCOMPARE(model->confirmMessages().value(QStringLiteral("pending")).toMap().value(QStringLiteral("title")).toString(),
                 QStringLiteral("Suspend this supplier?"));
        QSignalSpy busy(model.get(), &ProcurementModel::confirmChanged);
        model->confirm();
        QTRY_VERIFY(!model->confirmOpen());
        QVERIFY(!model->confirmBusy());
        QVERIFY(busy.size() >= 2);
        QCOMPARE(store.last(), json(R"({"id": "s-1", "action": "suspend", "reason": "Suspended from the terminal"})"));
        QCOMPARE(model->error(), offline ? errorText(NeedsConnectionError()) : QString());
        QTest::qWait(20);
        QCOMPARE(store.listCalls, offline ? 1 : 2);
    }

    // The shown and exported lists run beside the headers. They part where the screen prefers a
    // dash or a friendlier text and the export keeps a plainer value.
    void columns_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("exported");

        // An empty status reads draft in both lists, while an empty phone or code is a dash on
        // screen and empty in the export.
        QTest::newRow("supplier drafted on the till")
            << "suppliers" << map(R"({"id": "sup-1", "legal_name": "Kapa", "phone": "", "code": "", "status": ""})")
            << QStringList{"Legal name", "Phone", "Code", "Status"} << QStringList{"Kapa", "—", "—", "draft"}
            << QStringList{"Kapa", "", "", "draft"};
        // The screen joins the number of lines and the first description; the second line has no
        // description and still counts, which gives 2.
        QTest::newRow("requisition with lines")
            << "requisitions" << map(R"({"title": "Restock", "status": "submitted", "lines": [{"description": "Sukari 1kg"}, {}]})")
            << QStringList{"Title", "Status", "Lines"} << QStringList{"Restock", "submitted", QString::fromUtf8("2 · Sukari 1kg")}
            << QStringList{"Restock", "submitted", "2"};
        // No lines is a dash on screen but 0 in the export, which keeps that column numeric.
        QTest::newRow("requisition without lines") << "requisitions" << map(R"({"title": "Empty", "status": "draft", "lines": []})")
                                                   << QStringList{"Title", "Status", "Lines"} << QStringList{"Empty", "draft", "—"}
                                                   << QStringList{"Empty", "draft", "0"};
        // The supplier's name is empty, so its id s-1 is shown and exported. Underscores in the
        // sourcing become blanks on screen alone.
        QTest::newRow("order") << "orders"
                               << map(R"({"id": "o-1", "number": "PO-00001", "supplier_name": "", "supplier_id": "s-1",
                                         "status": "issued", "sourcing": "DIRECT_PURCHASE"})")
                               << QStringList{"Order", "Supplier", "Status", "Sourcing"}
                               << QStringList{"PO-00001", "s-1", "issued", "DIRECT PURCHASE"}
                               << QStringList{"PO-00001", "s-1", "issued", "DIRECT_PURCHASE"};
        // With no number the id o-2 stands in. A missing supplier is a dash even in the export,
        // unlike the empty sourcing.
        QTest::newRow("order without number or supplier")
            << "orders" << map(R"({"id": "o-2", "status": "draft", "sourcing": ""})") << QStringList{"Order", "Supplier", "Status", "Sourcing"}
            << QStringList{"o-2", "—", "draft", "—"} << QStringList{"o-2", "—", "draft", ""};
        // An empty reason falls back to the claim's id, in both lists.
        QTest::newRow("claim") << "claims" << map(R"({"id": "c-1", "reason": "", "purchase_order_id": "", "quantity": "", "status": "open"})")
                               << QStringList{"Reason", "PO", "Quantity", "Status"} << QStringList{"c-1", "—", "—", "open"}
                               << QStringList{"c-1", "", "", "open"};
        QTest::newRow("rfq") << "rfqs" << map(R"({"title": "Flour", "status": "published", "token": "abc"})")
                             << QStringList{"Title", "Status", "Token"} << QStringList{"Flour", "published", "abc"}
                             << QStringList{"Flour", "published", "abc"};
    }

    // What each column shows and exports; the actions column is never exported.
    void columns()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, row);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, exported);

        RecordingStore store;
        auto model = screen(kind, store);
        DataTable table;
        table.setColumns(model->columns());
        const TextTable text = table.textTable({row});
        // Row 0 holds the headers and row 1 the exported cells. value() gives an empty row when
        // the table is too short, so the comparison fails instead of the test crashing.
        QCOMPARE(text.value(0), headers);
        QCOMPARE(text.value(1), exported);
        QStringList cells;
        // Collected by hand because textTable() gives the exported texts, not the displayed ones.
        for (DataColumn *column : model->columns()) {
            if (column->key() != QLatin1String("actions"))
                cells << column->displayTextOf(row);
        }
        QCOMPARE(cells, shown);
        QCOMPARE(model->columns().last()->key(), QStringLiteral("actions"));
    }

    void tableTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("operation");

        QTest::newRow("suppliers") << "suppliers" << "Supplier list" << "tendaro-suppliers" << "No suppliers yet." << "listSuppliers";
        QTest::newRow("requisitions") << "requisitions" << "Requisition list" << "tendaro-requisitions" << "No requisitions yet."
                                      << "listRequisitions";
        // The title says Order, while the empty text spells out purchase orders; neither is built
        // from the kind alone.
        QTest::newRow("orders") << "orders" << "Order list" << "tendaro-orders" << "No purchase orders yet." << "listOrders";
        QTest::newRow("claims") << "claims" << "Claim list" << "tendaro-claims" << "No claims yet." << "listClaims";
        QTest::newRow("rfqs") << "rfqs" << "RFQ list" << "tendaro-rfqs" << "No RFQs yet." << "listRfqs";
    }

    void tableTexts()
    {
        QFETCH(QString, kind);
        RecordingStore store;
        auto model = screen(kind, store);
        // These texts depend on the kind, so they are read at once without waiting for a load.
        QTEST(model->tableTitle(), "title");
        QTEST(model->exportStem(), "stem");
        QTEST(model->emptyText(), "empty");
        // The name matches one of the store's list methods, which ties the kind to its own
        // records.
        QTEST(model->list()->operation(), "operation");
    }
};

// The class with Q_OBJECT sits in a source file, so its moc output has to be included below, or
// the test would not link.
QTEST_MAIN(tst_Purchasing)
#include "tst_Purchasing.moc"

#include "E2eApp.h"
#include "team/MembersModel.h"
#include "purchasing/ProcurementModel.h"
#include "records/Error.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/LegalAcceptance.h"
#include "session/PermissionsProvider.h"
#include "service/ApiTestClient.h"
#include "tables/ServerList.h"
#include "store/ShopProvider.h"
#include "store/ShopStore.h"
#include "support/RunTask.h"

using namespace tendaro;
using tendaro::testing::E2eApp;

namespace {

// These must match the owner that seedDemo() creates, as the call passes neither of them.
const QString kPhone = QStringLiteral("0712345678");
const QString kPassword = QStringLiteral("tendaro-demo");

// Searches the rows the list holds at this moment, comparing the field as text, and returns a copy
// of the first match. A copy does not follow later reloads, so callers read the row again after a
// change. No match gives an empty map, which callers test with isEmpty().
QVariantMap rowWhere(const ServerList *list, const QString &field, const QString &value)
{
    for (const QVariantMap &row : list->rows()->rows()) {
        if (row.value(field).toString() == value)
            return row;
    }
    return {};
}

// A missing row gives an empty string, which equals none of the statuses waited for. A polling
// comparison therefore simply goes on while a list is being refilled.
QString statusOf(const ServerList *list, const QString &field, const QString &value)
{
    return rowWhere(list, field, value).value(QStringLiteral("status")).toString();
}

} // namespace

// The demo shop's owner runs a purchase from a supplier drafted offline to
// stock received, claims and asks for quotes, then builds the team.
class tst_E2ePurchasing : public QObject
{
    Q_OBJECT

    template <typename T> T *screenModel(E2eApp &e2e, const QString &name)
    {
        // A screen's model may appear some time after the navigation, so the window is searched
        // again on each poll, for up to 10 seconds. findChild matches the type as well as the
        // name, so an object of another class with this name is not returned. The result is null
        // on timeout, and callers have to check it.
        T *model = nullptr;
        const bool found = QTest::qWaitFor([&] { return (model = e2e.window()->findChild<T *>(name)) != nullptr; }, 10000);
        return found ? model : nullptr;
    }

    ProcurementModel *open(E2eApp &e2e, const QString &kind)
    {
        e2e.router().navigate(QStringLiteral("/stores/") + kind);
        if (!e2e.waitForPath(QStringLiteral("/stores/") + kind))
            return nullptr;
        ProcurementModel *model = screenModel<ProcurementModel>(e2e, kind + QStringLiteral("Model"));
        if (model && !QTest::qWaitFor([&] { return !model->list()->loading(); }, 10000))
            return nullptr;
        return model;
    }

private Q_SLOTS:
    void purchaseFromDraftToStockAndTheTeam()
    {
        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        AppContext &context = e2e.context();
        QTRY_VERIFY_WITH_TIMEOUT(context.shell().ready(), 10000);
        testing::run(context.auth().login(kPhone, kPassword));
        QVERIFY(context.auth().isAuthenticated());
        QTRY_VERIFY_WITH_TIMEOUT(context.permissions().ready(), 10000);
        LegalAcceptance *legal = context.shell().legal();
        QTRY_VERIFY_WITH_TIMEOUT(legal->isOpen(), 10000);
        while (legal->isOpen()) {
            legal->setAgreed(true);
            testing::run(legal->acceptCurrent());
        }
        // Gone, not only closing: its backdrop takes clicks until then.
        QObject *legalDialog = e2e.window()->findChild<QObject *>(QStringLiteral("legalAcceptanceDialog"));
        QVERIFY(legalDialog);
        QTRY_VERIFY(!legalDialog->property("visible").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(context.shop().lastSyncedAt().has_value() && context.shop().status() == QLatin1String("idle"), 20000);
        ShopStore *store = context.shop().store();

        // A supplier drafted offline, by keyboard, listed at once as a draft.
        e2e.network().setOnline(false);
        ProcurementModel *suppliers = open(e2e, QStringLiteral("suppliers"));
        QVERIFY(suppliers);
        QCOMPARE(e2e.text(QStringLiteral("screenNote")), QStringLiteral("Drafts save on the till. Submit, approve, and suspend need a connection."));
        e2e.click(e2e.item(QStringLiteral("createButton")));
        QQuickItem *name = e2e.waitFor(QStringLiteral("supplierNameField"));
        QVERIFY(name);
        name->forceActiveFocus();
        e2e.type(QStringLiteral("Mombasa Millers"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!suppliers->dialogOpen());
        QTRY_VERIFY(!rowWhere(suppliers->list(), QStringLiteral("legal_name"), QStringLiteral("Mombasa Millers")).isEmpty());
        QVariantMap draft = rowWhere(suppliers->list(), QStringLiteral("legal_name"), QStringLiteral("Mombasa Millers"));
        QCOMPARE(suppliers->badgeStatus(draft), QStringLiteral("draft"));
        QVERIFY(draft.value(QStringLiteral("id")).toString().startsWith(QStringLiteral("sup-")));
        // Submitting needs the server; so does suspending, which asks first.
        suppliers->act(QStringLiteral("submit"), draft);
        QTRY_COMPARE(suppliers->error(), errorText(NeedsConnectionError()));
        suppliers->act(QStringLiteral("suspend"), draft);
        QVERIFY(suppliers->confirmOpen());
        suppliers->confirm();
        QTRY_VERIFY(!suppliers->confirmOpen());
        QCOMPARE(suppliers->error(), errorText(NeedsConnectionError()));

        // Online again: the draft reaches the server, then is submitted and approved.
        e2e.network().setOnline(true);
        context.shop().syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(testing::run(store->pendingCount()) == 0 && context.shop().status() == QLatin1String("idle"), 20000);
        suppliers->list()->reload();
        QTRY_VERIFY(!rowWhere(suppliers->list(), QStringLiteral("legal_name"), QStringLiteral("Mombasa Millers"))
                         .value(QStringLiteral("server_id")).isNull());
        draft = rowWhere(suppliers->list(), QStringLiteral("legal_name"), QStringLiteral("Mombasa Millers"));
        // The offline failure stays in the line: row actions do not clear it.
        for (const char *step : {"submit", "approve"})
            testing::run(suppliers->runAction(QString::fromLatin1(step), draft));
        QCOMPARE(suppliers->error(), errorText(NeedsConnectionError()));
        context.shop().syncNow();
        QTRY_VERIFY_WITH_TIMEOUT((suppliers->list()->reload(), statusOf(suppliers->list(), QStringLiteral("legal_name"),
                                                                         QStringLiteral("Mombasa Millers")) == QLatin1String("approved")),
                                 20000);

        // A requisition for sugar, submitted and approved.
        ProcurementModel *requisitions = open(e2e, QStringLiteral("requisitions"));
        QVERIFY(requisitions);
        const QList<Product> sugar = testing::run(store->lookupProducts(QStringLiteral("Sukari"), LookupOptions{}));
        QVERIFY(!sugar.isEmpty());
        const double stockBefore = sugar.first().stock_qty;
        requisitions->openCreate();
        requisitions->setField(QStringLiteral("title"), QStringLiteral("Sugar for the month"));
        requisitions->setField(QStringLiteral("product"), sugar.first().toJson().toVariantMap());
        requisitions->setField(QStringLiteral("quantity"), QStringLiteral("2"));
        testing::run(requisitions->runCreate());
        QVERIFY2(requisitions->error().isEmpty(), qPrintable(requisitions->error()));
        QTRY_VERIFY(!rowWhere(requisitions->list(), QStringLiteral("title"), QStringLiteral("Sugar for the month")).isEmpty());
        QVariantMap requisition = rowWhere(requisitions->list(), QStringLiteral("title"), QStringLiteral("Sugar for the month"));
        testing::run(requisitions->runAction(QStringLiteral("submit"), requisition));
        testing::run(requisitions->runAction(QStringLiteral("approve"), requisition));
        QVERIFY2(requisitions->error().isEmpty(), qPrintable(requisitions->error()));
        QTRY_COMPARE(statusOf(requisitions->list(), QStringLiteral("title"), QStringLiteral("Sugar for the month")), QStringLiteral("approved"));
        const QString lineId = requisition.value(QStringLiteral("lines")).toList().value(0).toMap().value(QStringLiteral("id")).toString();
        QVERIFY(!lineId.isEmpty());

        // An order from the approved supplier for that line, through its states to "Receive".
        ProcurementModel *orders = open(e2e, QStringLiteral("orders"));
        QVERIFY(orders);
        const QList<Supplier> found = testing::run(store->lookupSuppliers(QStringLiteral("Mombasa"), LookupOptions{}));
        QVERIFY(!found.isEmpty());
        orders->openCreate();
        orders->setField(QStringLiteral("supplier"), found.first().toJson().toVariantMap());
        orders->setField(QStringLiteral("requisition_line_id"), lineId);
        orders->setField(QStringLiteral("quantity"), QStringLiteral("2"));
        orders->setField(QStringLiteral("unit_price"), QStringLiteral("140"));
        testing::run(orders->runCreate());
        QVERIFY2(orders->error().isEmpty(), qPrintable(orders->error()));
        QTRY_COMPARE(orders->list()->rows()->count(), 1);
        const QString orderId = orders->list()->rows()->rows().first().value(QStringLiteral("id")).toString();
        const QString number = orders->list()->rows()->rows().first().value(QStringLiteral("number")).toString();
        const QStringList steps{"submit", "decide", "issue", "acknowledge", "accept", "receive"};
        const QStringList reached{"submitted", "approved", "issued", "acknowledged", "accepted", "partially_received"};
        for (int i = 0; i < steps.size(); ++i) {
            const QVariantMap order = rowWhere(orders->list(), QStringLiteral("id"), orderId);
            testing::run(orders->runAction(steps.at(i), order));
            QVERIFY2(orders->error().isEmpty(), qPrintable(steps.at(i) + QStringLiteral(": ") + orders->error()));
            QTRY_COMPARE(statusOf(orders->list(), QStringLiteral("id"), orderId), reached.at(i));
        }
        // One of the two bags came in.
        context.shop().syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(testing::run(store->lookupProducts(QStringLiteral("Sukari"), LookupOptions{})).first().stock_qty
                                     == stockBefore + 1,
                                 20000);
        // The server refuses what the order's state does not allow; the row stays.
        testing::run(orders->runAction(QStringLiteral("issue"), rowWhere(orders->list(), QStringLiteral("id"), orderId)));
        QVERIFY(orders->error().contains(QStringLiteral("cannot be issued")));
        QCOMPARE(statusOf(orders->list(), QStringLiteral("id"), orderId), QStringLiteral("partially_received"));

        // A claim against the order, its stock returned.
        ProcurementModel *claims = open(e2e, QStringLiteral("claims"));
        QVERIFY(claims);
        claims->openCreate();
        claims->setField(QStringLiteral("purchase_order_id"), number);
        claims->setField(QStringLiteral("reason"), QStringLiteral("Torn bag"));
        testing::run(claims->runCreate());
        QVERIFY2(claims->error().isEmpty(), qPrintable(claims->error()));
        QTRY_COMPARE(statusOf(claims->list(), QStringLiteral("reason"), QStringLiteral("Torn bag")), QStringLiteral("open"));
        testing::run(claims->runAction(QStringLiteral("returnStock"), rowWhere(claims->list(), QStringLiteral("reason"), QStringLiteral("Torn bag"))));
        QTRY_COMPARE(statusOf(claims->list(), QStringLiteral("reason"), QStringLiteral("Torn bag")), QStringLiteral("stock_returned"));

        // A request for quotation, published with its link token.
        ProcurementModel *rfqs = open(e2e, QStringLiteral("rfqs"));
        QVERIFY(rfqs);
        rfqs->openCreate();
        rfqs->setField(QStringLiteral("title"), QStringLiteral("Flour for June"));
        rfqs->setField(QStringLiteral("description"), QStringLiteral("Unga 2kg"));
        testing::run(rfqs->runCreate());
        QTRY_COMPARE(statusOf(rfqs->list(), QStringLiteral("title"), QStringLiteral("Flour for June")), QStringLiteral("draft"));
        testing::run(rfqs->runAction(QStringLiteral("publish"), rowWhere(rfqs->list(), QStringLiteral("title"), QStringLiteral("Flour for June"))));
        QTRY_COMPARE(statusOf(rfqs->list(), QStringLiteral("title"), QStringLiteral("Flour for June")), QStringLiteral("published"));
        QVERIFY(!rowWhere(rfqs->list(), QStringLiteral("title"), QStringLiteral("Flour for June")).value(QStringLiteral("token")).toString().isEmpty());

        // The team: invite by keyboard, accept as the new member, promote, suspend and reactivate.
        e2e.router().navigate(QStringLiteral("/admin/members"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/admin/members")));
        MembersModel *members = screenModel<MembersModel>(e2e, QStringLiteral("membersModel"));
        QVERIFY(members);
        QTRY_VERIFY(!members->list()->loading() && members->invitations().size() == 1);
        QQuickItem *invite = e2e.waitFor(QStringLiteral("inviteButton"));
        QVERIFY(invite);
        invite->forceActiveFocus(Qt::TabFocusReason);
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(members->inviteOpen());
        QQuickItem *phone = e2e.waitFor(QStringLiteral("invitePhoneField"));
        QVERIFY(phone);
        phone->forceActiveFocus();
        e2e.type(QStringLiteral("0722000111"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!members->inviteOpen());
        QVERIFY2(members->error().isEmpty(), qPrintable(members->error()));
        QCOMPARE(members->inviteRole(), QStringLiteral("sales_rep"));
        QString invitationId;
        QTRY_VERIFY([&] {
            for (const QVariant &row : members->invitations()) {
                if (row.toMap().value(QStringLiteral("phone_number")).toString() == QLatin1String("0722000111"))
                    invitationId = row.toMap().value(QStringLiteral("id")).toString();
            }
            return !invitationId.isEmpty();
        }());

        ApiTestClient newcomer(e2e.service());
        newcomer.signUp(QStringLiteral("0722000111"), QStringLiteral("secret-pass-1"), QStringLiteral("Baraka Otieno"));
        QCOMPARE(newcomer.post(QStringLiteral("/invitations/%1/accept/").arg(invitationId)).status, 200);
        members->reload();
        QTRY_VERIFY(!rowWhere(members->list(), QStringLiteral("name"), QStringLiteral("Baraka Otieno")).isEmpty());
        const QString memberId = rowWhere(members->list(), QStringLiteral("name"), QStringLiteral("Baraka Otieno")).value(QStringLiteral("id")).toString();

        // The owner comes first; the server keeps the owner's role.
        QQuickItem *promote = e2e.waitFor(QStringLiteral("member:makeManager"));
        QVERIFY(promote);
        promote->forceActiveFocus(Qt::TabFocusReason);
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(members->error(), QStringLiteral("The owner's role and access cannot be changed."));
        members->act(QStringLiteral("makeManager"), memberId);
        QTRY_COMPARE(rowWhere(members->list(), QStringLiteral("id"), memberId).value(QStringLiteral("role")).toString(), QStringLiteral("manager"));
        members->act(QStringLiteral("suspend"), memberId);
        QCOMPARE(members->confirmKind(), QStringLiteral("suspend"));
        QTRY_COMPARE(e2e.text(QStringLiteral("confirmModalTitle")), QStringLiteral("Suspend this member?"));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("confirmModalAction"));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(members->confirmKind(), QString());
        QTRY_COMPARE(statusOf(members->list(), QStringLiteral("id"), memberId), QStringLiteral("suspended"));
        members->act(QStringLiteral("activate"), memberId);
        QTRY_COMPARE(statusOf(members->list(), QStringLiteral("id"), memberId), QStringLiteral("active"));
    }
};

QTEST_MAIN(tst_E2ePurchasing)
#include "tst_E2ePurchasing.moc"

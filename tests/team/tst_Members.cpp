#include "support/RecordingStore.h"
#include "team/MembersModel.h"
#include "records/Error.h"
#include "tables/DataTable.h"
#include "tables/ServerList.h"
#include "support/RunTask.h"

#include <QJsonDocument>
#include <QTest>

using namespace tendaro;
using tendaro::testing::RecordingStore;

namespace {

QJsonObject json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }
QVariantMap map(const char *text) { return json(text).toVariantMap(); }

Invitation invitation(const char *id, const char *phone, const char *role, const char *status)
{
    Invitation i;
    i.id = QString::fromLatin1(id);
    i.phone_number = QString::fromLatin1(phone);
    i.role = QString::fromLatin1(role);
    i.status = QString::fromLatin1(status);
    return i;
}

} // namespace

class tst_Members : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The phone goes as typed; blanks alone cannot be sent; a success empties
    // the form, sets "Sales rep" again and reloads both lists.
    void invite_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("sendable");
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks around") << " 0722 000 111 " << true;
    }

    void invite()
    {
        QFETCH(QString, phone);
        QFETCH(bool, sendable);

        RecordingStore store;
        MembersModel model;
        model.setStore(&store);
        QTRY_COMPARE(store.listCalls, 1);
        model.openInvite();
        model.setInvitePhone(phone);
        model.setInviteRole(QStringLiteral("manager"));
        QCOMPARE(model.inviteDisabled(), !sendable);
        QCOMPARE(model.submitInvite(), sendable);
        if (!sendable) {
            QVERIFY(store.calls.isEmpty());
            return;
        }
        QTRY_COMPARE(store.operations(), QStringList{QStringLiteral("inviteMember")});
        QCOMPARE(store.last().value(QStringLiteral("phone_number")).toString(), phone);
        QCOMPARE(store.last().value(QStringLiteral("role")).toString(), QStringLiteral("manager"));
        QTRY_VERIFY(!model.inviteOpen());
        QVERIFY(!model.inviteBusy());
        QCOMPARE(model.invitePhone(), QString());
        QCOMPARE(model.inviteRole(), QStringLiteral("sales_rep"));
        QTRY_COMPARE(store.listCalls, 2);
    }

    void refusedInviteKeepsTheForm()
    {
        RecordingStore store;
        MembersModel model;
        model.setStore(&store);
        store.failure = std::make_exception_ptr(Error(QStringLiteral("An invitation to this number is already waiting.")));
        model.openInvite();
        model.setInvitePhone(QStringLiteral("0722000111"));
        testing::run(model.runInvite());
        QCOMPARE(model.error(), QStringLiteral("An invitation to this number is already waiting."));
        QVERIFY(model.inviteOpen());
        QVERIFY(!model.inviteBusy());
        QCOMPARE(model.invitePhone(), QStringLiteral("0722000111"));
    }

    void rowButtons_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QJsonObject>("sent");
        QTest::newRow("make manager") << "makeManager" << "updateMemberRole" << json(R"({"id": "x", "role": "manager"})");
        QTest::newRow("activate") << "activate" << "setMemberStatus" << json(R"({"id": "x", "action": "activate"})");
        QTest::newRow("accept") << "accept" << "invitationAction" << json(R"({"id": "x", "action": "accept"})");
        QTest::newRow("decline") << "decline" << "invitationAction" << json(R"({"id": "x", "action": "decline"})");
    }

    void rowButtons()
    {
        QFETCH(QString, action);
        QFETCH(QString, operation);
        QFETCH(QJsonObject, sent);

        RecordingStore store;
        MembersModel model;
        model.setStore(&store);
        QTRY_COMPARE(store.listCalls, 1);
        model.act(action, QStringLiteral("x"));
        QTRY_COMPARE(store.operations(), QStringList{operation});
        QCOMPARE(store.last(), sent);
        QTRY_COMPARE(store.listCalls, 2);
        QCOMPARE(model.confirmKind(), QString());
    }

    void confirmations_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QJsonObject>("sent");
        QTest::addColumn<bool>("fails");
        const QJsonObject suspend = json(R"({"id": "m-1", "action": "suspend"})");
        const QJsonObject cancel = json(R"({"id": "m-1", "action": "cancel"})");
        QTest::newRow("suspend") << "suspend" << "Suspend this member?" << "Suspend" << suspend << false;
        QTest::newRow("suspend refused") << "suspend" << "Suspend this member?" << "Suspend" << suspend << true;
        QTest::newRow("cancel invite") << "cancel" << "Cancel this invitation?" << "Cancel invite" << cancel << false;
        QTest::newRow("cancel refused") << "cancel" << "Cancel this invitation?" << "Cancel invite" << cancel << true;
    }

    // A refused confirmation stays open with its busy state cleared.
    void confirmations()
    {
        QFETCH(QString, action);
        QFETCH(bool, fails);

        RecordingStore store;
        MembersModel model;
        model.setStore(&store);
        QTRY_COMPARE(store.listCalls, 1);
        if (fails)
            store.failure = std::make_exception_ptr(NeedsConnectionError());
        model.act(action, QStringLiteral("m-1"));
        QCOMPARE(model.confirmKind(), action);
        QVERIFY(store.calls.isEmpty());
        const QVariantMap texts = model.confirmMessages().value(QStringLiteral("pending")).toMap();
        QTEST(texts.value(QStringLiteral("title")).toString(), "title");
        QTEST(texts.value(QStringLiteral("actionText")).toString(), "button");

        testing::run(model.runConfirm());
        QTEST(store.last(), "sent");
        QCOMPARE(model.confirmKind(), fails ? action : QString());
        QVERIFY(!model.confirmBusy());
        QCOMPARE(model.error(), fails ? errorText(NeedsConnectionError()) : QString());
        QTest::qWait(20);
        QCOMPARE(store.listCalls, fails ? 1 : 2);

        model.closeConfirm();
        QCOMPARE(model.confirmKind(), QString());
    }

    // Roles read with spaces and export as stored; an invitation without a
    // status is pending; the search looks at the phone and the role.
    void tables()
    {
        RecordingStore store;
        store.pending = {invitation("i-1", "0722000111", "sales_rep", ""), invitation("i-2", "0733000222", "manager", "pending")};
        MembersModel model;
        model.setStore(&store);
        QTRY_COMPARE(model.invitations().size(), 2);

        DataTable members;
        members.setColumns(model.memberColumns());
        const QVariantMap member = map(R"({"id": "m", "name": "", "phone_number": "0711", "role": "sales_rep", "status": "active"})");
        QCOMPARE(members.textTable({member}),
                 (TextTable{{"Name", "Phone", "Role", "Status"}, {"", "0711", "sales_rep", "active"}}));
        QCOMPARE(model.memberColumns().at(0)->displayTextOf(member), QStringLiteral("—"));
        QCOMPARE(model.memberColumns().at(2)->displayTextOf(member), QStringLiteral("sales rep"));

        DataTable invitations;
        invitations.setColumns(model.invitationColumns());
        invitations.setRows(model.invitations());
        QCOMPARE(invitations.textTable({model.invitations().at(0).toMap()}),
                 (TextTable{{"Phone", "Role", "Status"}, {"0722000111", "sales_rep", "pending"}}));
        invitations.setSearchText(QStringLiteral("0733000222 manager"));
        QCOMPARE(invitations.model()->count(), 1);
        invitations.setSearchText(QStringLiteral("pending"));
        QCOMPARE(invitations.model()->count(), 0);
    }

    void invitationLoads()
    {
        RecordingStore store;
        store.invitationsFailure = std::make_exception_ptr(NeedsConnectionError());
        {
            MembersModel model;
            model.setStore(&store);
            QTRY_COMPARE(model.error(), errorText(NeedsConnectionError()));
        }
        // Only the newest load counts, and none once the screen has closed.
        store.invitationsFailure = nullptr;
        testing::HeldAnswers<int, QList<Invitation>> held;
        store.heldInvitations = &held;
        auto model = std::make_unique<MembersModel>();
        model->setStore(&store);
        model->reload();
        QCOMPARE(held.count(), 2);
        held.answer(1, {invitation("i-new", "0722000111", "manager", "pending")});
        held.answer(0, {invitation("i-old", "0733000222", "manager", "pending")});
        QCOMPARE(model->invitations().size(), 1);
        QCOMPARE(model->invitations().at(0).toMap().value(QStringLiteral("id")).toString(), QStringLiteral("i-new"));
        model->reload();
        model.reset();
        held.answer(2, {});
    }
};

QTEST_MAIN(tst_Members)
#include "tst_Members.moc"

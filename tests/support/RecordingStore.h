#pragma once

#include "support/HeldAnswers.h"
#include "support/StubShopStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>

#include <exception>

namespace tendaro::testing {

// A store that writes down each purchasing and team call with what it was
// given, and fails every write with `failure` when one is set.
class RecordingStore : public StubShopStore
{
public:
    struct Call
    {
        QString operation;
        QJsonObject arguments;
    };
    QList<Call> calls;
    std::exception_ptr failure;
    int listCalls = 0;
    QList<Invitation> pending;
    std::exception_ptr invitationsFailure;
    // When set, the invitations answer when the test says.
    HeldAnswers<int, QList<Invitation>> *heldInvitations = nullptr;

    QStringList operations() const
    {
        QStringList names;
        for (const Call &call : calls)
            names << call.operation;
        return names;
    }
    QJsonObject last() const { return calls.isEmpty() ? QJsonObject() : calls.last().arguments; }

    QCoro::Task<Page<Supplier>> listSuppliers(ListQuery) override { co_return listed<Supplier>(); }
    QCoro::Task<Page<Requisition>> listRequisitions(ListQuery) override { co_return listed<Requisition>(); }
    QCoro::Task<Page<PurchaseOrder>> listOrders(ListQuery) override { co_return listed<PurchaseOrder>(); }
    QCoro::Task<Page<Claim>> listClaims(ListQuery) override { co_return listed<Claim>(); }
    QCoro::Task<Page<Rfq>> listRfqs(ListQuery) override { co_return listed<Rfq>(); }
    QCoro::Task<Page<Member>> listMembers(ListQuery) override { co_return listed<Member>(); }
    QCoro::Task<QList<Invitation>> listInvitations() override
    {
        if (invitationsFailure)
            std::rethrow_exception(invitationsFailure);
        if (heldInvitations)
            co_return co_await heldInvitations->ask(0);
        co_return pending;
    }

    QCoro::Task<Supplier> createSupplierDraft(QJsonObject input) override
    {
        record(QStringLiteral("createSupplierDraft"), input);
        co_return Supplier{};
    }
    QCoro::Task<> supplierAction(QString id, QString action, std::optional<QString> reason) override
    {
        QJsonObject arguments{{QStringLiteral("id"), id}, {QStringLiteral("action"), action}};
        if (reason)
            arguments.insert(QStringLiteral("reason"), *reason);
        record(QStringLiteral("supplierAction"), arguments);
        co_return;
    }
    QCoro::Task<Requisition> createRequisition(QString title, QJsonArray lines) override
    {
        record(QStringLiteral("createRequisition"), {{QStringLiteral("title"), title}, {QStringLiteral("lines"), lines}});
        co_return Requisition{};
    }
    QCoro::Task<> submitRequisition(QString id) override
    {
        record(QStringLiteral("submitRequisition"), {{QStringLiteral("id"), id}});
        co_return;
    }
    QCoro::Task<> decideRequisition(QString id, QString decision, std::optional<QString> note) override
    {
        QJsonObject arguments{{QStringLiteral("id"), id}, {QStringLiteral("decision"), decision}};
        if (note)
            arguments.insert(QStringLiteral("note"), *note);
        record(QStringLiteral("decideRequisition"), arguments);
        co_return;
    }
    QCoro::Task<PurchaseOrder> createOrder(QString supplierId, QString sourcing, QJsonArray lines) override
    {
        record(QStringLiteral("createOrder"), {{QStringLiteral("supplier_id"), supplierId},
                                               {QStringLiteral("sourcing"), sourcing},
                                               {QStringLiteral("lines"), lines}});
        co_return PurchaseOrder{};
    }
    QCoro::Task<> orderAction(QString id, QString action, QJsonObject body) override
    {
        record(QStringLiteral("orderAction"), {{QStringLiteral("id"), id}, {QStringLiteral("action"), action}, {QStringLiteral("body"), body}});
        co_return;
    }
    QCoro::Task<Claim> createClaim(QJsonObject input) override
    {
        record(QStringLiteral("createClaim"), input);
        co_return Claim{};
    }
    QCoro::Task<> returnClaimStock(QString id) override
    {
        record(QStringLiteral("returnClaimStock"), {{QStringLiteral("id"), id}});
        co_return;
    }
    QCoro::Task<Rfq> createRfq(QString title, QJsonArray lines) override
    {
        record(QStringLiteral("createRfq"), {{QStringLiteral("title"), title}, {QStringLiteral("lines"), lines}});
        co_return Rfq{};
    }
    QCoro::Task<> publishRfq(QString id) override
    {
        record(QStringLiteral("publishRfq"), {{QStringLiteral("id"), id}});
        co_return;
    }
    QCoro::Task<> updateMemberRole(QString id, QString role) override
    {
        record(QStringLiteral("updateMemberRole"), {{QStringLiteral("id"), id}, {QStringLiteral("role"), role}});
        co_return;
    }
    QCoro::Task<> setMemberStatus(QString id, QString action) override
    {
        record(QStringLiteral("setMemberStatus"), {{QStringLiteral("id"), id}, {QStringLiteral("action"), action}});
        co_return;
    }
    QCoro::Task<> clearMemberPin(QString id) override
    {
        record(QStringLiteral("clearMemberPin"), {{QStringLiteral("id"), id}});
        co_return;
    }
    QCoro::Task<> inviteMember(QString phoneNumber, QString role) override
    {
        record(QStringLiteral("inviteMember"), {{QStringLiteral("phone_number"), phoneNumber}, {QStringLiteral("role"), role}});
        co_return;
    }
    QCoro::Task<> invitationAction(QString id, QString action) override
    {
        record(QStringLiteral("invitationAction"), {{QStringLiteral("id"), id}, {QStringLiteral("action"), action}});
        co_return;
    }

private:
    template <typename T> Page<T> listed()
    {
        ++listCalls;
        return Page<T>{};
    }
    void record(const QString &operation, const QJsonObject &arguments)
    {
        calls.append({operation, arguments});
        if (failure)
            std::rethrow_exception(failure);
    }
};

} // namespace tendaro::testing

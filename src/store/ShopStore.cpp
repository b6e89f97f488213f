#include "ShopStore.h"

#include "records/Error.h"

#include <QCoreApplication>

namespace tendaro {

ShopStore::~ShopStore() = default;

namespace {
[[noreturn]] void noQueue() { throw Error(QCoreApplication::translate("ShopStore", "Only this till's own store keeps a sync queue.")); }
[[noreturn]] void noZReports()
{
    throw Error(QCoreApplication::translate("ShopStore", "X and Z reports are kept on the till that made the sales."));
}
[[noreturn]] void noCreditNotes()
{
    throw Error(QCoreApplication::translate("ShopStore", "Refunds are made on a till, which keeps its credit notes."));
}
[[noreturn]] void noEtims()
{
    throw Error(QCoreApplication::translate("ShopStore", "KRA's invoices are handled by the service."));
}
} // namespace

QCoro::Task<> ShopStore::clearMemberPin(QString id)
{
    Q_UNUSED(id);
    throw NeedsConnectionError();
    co_return;
}

QCoro::Task<ActivityPage> ShopStore::listActivity(ActivityQuery query)
{
    Q_UNUSED(query);
    throw NeedsConnectionError();
    co_return {};
}

QCoro::Task<QList<QJsonObject>> ShopStore::listTills()
{
    throw NeedsConnectionError();
    co_return {};
}

QCoro::Task<QByteArray> ShopStore::activityCsv(ActivityQuery query)
{
    Q_UNUSED(query);
    throw NeedsConnectionError();
    co_return {};
}

QCoro::Task<MpesaRequest> ShopStore::requestMpesaPayment(QString sale, QString phone, QString amount)
{
    Q_UNUSED(sale);
    Q_UNUSED(phone);
    Q_UNUSED(amount);
    throw NeedsConnectionError();
    co_return {};
}

QCoro::Task<MpesaRequest> ShopStore::mpesaRequest(QString id, bool check)
{
    Q_UNUSED(id);
    Q_UNUSED(check);
    throw NeedsConnectionError();
    co_return {};
}

QCoro::Task<QList<MpesaPayment>> ShopStore::mpesaPayments(bool unclaimedOnly)
{
    Q_UNUSED(unclaimedOnly);
    throw NeedsConnectionError();
    co_return {};
}

QCoro::Task<MpesaPayment> ShopStore::claimMpesaPayment(QString transId, QString sale)
{
    Q_UNUSED(transId);
    Q_UNUSED(sale);
    throw NeedsConnectionError();
    co_return {};
}

QCoro::Task<EtimsStatus> ShopStore::resendEtimsDocument(QString kind, QString id)
{
    Q_UNUSED(kind);
    Q_UNUSED(id);
    noEtims();
    co_return {};
}

QCoro::Task<EtimsSetup> ShopStore::etimsSetup()
{
    noEtims();
    co_return {};
}

QCoro::Task<EtimsSetup> ShopStore::saveEtimsSetup(EtimsSetup setup)
{
    Q_UNUSED(setup);
    noEtims();
    co_return {};
}

QCoro::Task<EtimsTestResult> ShopStore::testEtims()
{
    noEtims();
    co_return {};
}

QCoro::Task<std::optional<Sale>> ShopStore::findSale(QString numberOrId)
{
    Q_UNUSED(numberOrId);
    noCreditNotes();
    co_return std::nullopt;
}

QCoro::Task<QList<ReturnableLine>> ShopStore::returnableLines(QString saleKey)
{
    Q_UNUSED(saleKey);
    noCreditNotes();
    co_return {};
}

QCoro::Task<CreditNote> ShopStore::createCreditNote(CreditNoteInput input)
{
    Q_UNUSED(input);
    noCreditNotes();
    co_return {};
}

QCoro::Task<QList<CreditNote>> ShopStore::creditNotesOf(QString saleKey)
{
    Q_UNUSED(saleKey);
    noCreditNotes();
    co_return {};
}

QCoro::Task<Page<CreditNote>> ShopStore::listCreditNotes(ListQuery query)
{
    Q_UNUSED(query);
    noCreditNotes();
    co_return {};
}

QCoro::Task<ZReport> ShopStore::xReport(ZCash cash, QString issuedBy)
{
    Q_UNUSED(cash);
    Q_UNUSED(issuedBy);
    noZReports();
    co_return {};
}

QCoro::Task<ZReport> ShopStore::issueZReport(ZCash cash, QString issuedBy)
{
    Q_UNUSED(cash);
    Q_UNUSED(issuedBy);
    noZReports();
    co_return {};
}

QCoro::Task<QList<StoredZReport>> ShopStore::listZReports()
{
    noZReports();
    co_return {};
}

QCoro::Task<int> ShopStore::recordZReportPrint(QString clientLocalId)
{
    Q_UNUSED(clientLocalId);
    noZReports();
    co_return 0;
}

QCoro::Task<> ShopStore::setAside(qint64 outboxId)
{
    Q_UNUSED(outboxId);
    noQueue();
    co_return;
}

QCoro::Task<> ShopStore::sendAgain(qint64 setAsideId)
{
    Q_UNUSED(setAsideId);
    noQueue();
    co_return;
}

QCoro::Task<QByteArray> ShopStore::setAsideJson()
{
    noQueue();
    co_return {};
}

QCoro::Task<HeldCart> ShopStore::holdCart(HeldCart cart)
{
    m_held.append(cart);
    co_return cart;
}

QCoro::Task<QList<HeldCart>> ShopStore::heldCarts()
{
    // A copy: QCoro's co_return moves from what it is given.
    QList<HeldCart> carts = m_held;
    co_return carts;
}

QCoro::Task<std::optional<HeldCart>> ShopStore::resumeHeldCart(QString id)
{
    for (qsizetype i = 0; i < m_held.size(); ++i) {
        if (m_held.at(i).id == id)
            co_return m_held.takeAt(i);
    }
    co_return std::nullopt;
}

QCoro::Task<> ShopStore::discardHeldCart(QString id)
{
    m_held.removeIf([&id](const HeldCart &cart) { return cart.id == id; });
    co_return;
}

QCoro::Task<std::optional<Product>> ShopStore::heldProduct(QString id, QString name)
{
    LookupOptions options;
    options.include_inactive = false;
    const QList<Product> found = co_await lookupProducts(name, options);
    for (const Product &product : found) {
        if (product.id == id || product.server_id == id)
            co_return product;
    }
    co_return std::nullopt;
}

} // namespace tendaro

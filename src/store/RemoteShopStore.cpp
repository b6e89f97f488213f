#include "RemoteShopStore.h"

#include "api/ApiCatalogue.h"
#include "records/AmountLimits.h"

// Every operation passes its arguments through unchanged; the catalogue builds
// the request and normalises the answer (the barcode call answers nothing on
// any failure, sales get their client_local_id there).

namespace tendaro {

// The catalogue belongs to the caller, which must keep it alive for as long as an operation may
// still be running.
RemoteShopStore::RemoteShopStore(ApiCatalogue &api, QObject *parent) : ShopStore(parent), m_api(api) {}

QCoro::Task<Page<Product>> RemoteShopStore::listProducts(ListQuery query)
{
    co_return co_await m_api.listProducts(std::move(query));
}

QCoro::Task<QList<Product>> RemoteShopStore::lookupProducts(QString text, LookupOptions options)
{
    co_return co_await m_api.lookupProducts(std::move(text), std::move(options));
}

// Callers must handle an empty optional as an ordinary answer, not only an exception.
QCoro::Task<std::optional<Product>> RemoteShopStore::getByBarcode(QString barcode)
{
    co_return co_await m_api.barcode(std::move(barcode));
}

QCoro::Task<Product> RemoteShopStore::createProduct(QJsonObject input)
{
    // The check has to come before the move, because the contents of input cannot be relied on
    // afterwards. Its return value is not used, so throwing is the way it can stop the request.
    checkProductAmounts(input);
    co_return co_await m_api.createProduct(std::move(input));
}

QCoro::Task<Product> RemoteShopStore::updateProduct(QString id, QJsonObject changes)
{
    // Only the object of changes is checked, not the stored product it applies to: for
    // {"stock_qty": 4} the check sees that one field and nothing else.
    checkProductAmounts(changes);
    co_return co_await m_api.updateProduct(std::move(id), std::move(changes));
}

QCoro::Task<Product> RemoteShopStore::setStock(QString id, double stockQty)
{
    // The bare number is wrapped in an object so that it meets the same check as in
    // createProduct() and updateProduct(): setStock(id, 12.5) checks {"stock_qty": 12.5} and then
    // sends 12.5 itself.
    checkProductAmounts({{QStringLiteral("stock_qty"), stockQty}});
    co_return co_await m_api.setStock(std::move(id), std::move(stockQty));
}

QCoro::Task<> RemoteShopStore::deleteProduct(QString id)
{
    // The call is awaited although it yields no value: the task then ends only after the
    // catalogue's call has ended, and a failure there passes on to the caller.
    co_await m_api.deleteProduct(std::move(id));
}

QCoro::Task<Page<Category>> RemoteShopStore::listCategories(ListQuery query)
{
    co_return co_await m_api.listCategories(std::move(query));
}

QCoro::Task<QList<Category>> RemoteShopStore::lookupCategories(QString text, LookupOptions options)
{
    co_return co_await m_api.lookupCategories(std::move(text), std::move(options));
}

QCoro::Task<Category> RemoteShopStore::createCategory(QString name)
{
    co_return co_await m_api.createCategory(std::move(name));
}

QCoro::Task<> RemoteShopStore::renameCategory(QString id, QString name)
{
    co_await m_api.renameCategory(std::move(id), std::move(name));
}

QCoro::Task<> RemoteShopStore::deleteCategory(QString id, std::optional<QString> reassignTo)
{
    // An empty reassignTo stays empty instead of being replaced by a default, so the catalogue can
    // tell a missing target from a given id.
    co_await m_api.deleteCategory(std::move(id), std::move(reassignTo));
}

QCoro::Task<ImportSummary> RemoteShopStore::importProducts(ImportFile file)
{
    // The file is handed over whole and nothing is parsed here, so the summary is the catalogue's
    // own.
    co_return co_await m_api.importProducts(std::move(file));
}

QCoro::Task<Page<Customer>> RemoteShopStore::listCustomers(ListQuery query)
{
    co_return co_await m_api.listCustomers(std::move(query));
}

QCoro::Task<QList<Customer>> RemoteShopStore::lookupCustomers(QString text, LookupOptions options)
{
    co_return co_await m_api.lookupCustomers(std::move(text), std::move(options));
}

QCoro::Task<Customer> RemoteShopStore::createCustomer(QJsonObject input)
{
    co_return co_await m_api.createCustomer(std::move(input));
}

QCoro::Task<Customer> RemoteShopStore::updateCustomer(QString id, QJsonObject changes)
{
    co_return co_await m_api.updateCustomer(std::move(id), std::move(changes));
}

QCoro::Task<> RemoteShopStore::recordPayment(QString customerId, QString amount, QString paymentMethod, std::optional<QString> notes)
{
    // The amount stays text throughout this layer, so no conversion to a double can round it here.
    // The cash amounts of openShift() and closeShift() are handled alike.
    co_await m_api.recordPayment(std::move(customerId), std::move(amount), std::move(paymentMethod), std::move(notes));
}

QCoro::Task<Page<Sale>> RemoteShopStore::listSales(ListQuery query)
{
    co_return co_await m_api.listSales(std::move(query));
}

QCoro::Task<QList<CreditNote>> RemoteShopStore::creditNotesOf(QString saleKey)
{
    co_return co_await m_api.creditNotesOf(std::move(saleKey));
}

QCoro::Task<Page<CreditNote>> RemoteShopStore::listCreditNotes(ListQuery query)
{
    co_return co_await m_api.listCreditNotes(std::move(query));
}

QCoro::Task<Sale> RemoteShopStore::createSale(SaleInput input)
{
    // Checked before the move, as in createProduct(). Nothing is stored here when the request
    // fails, so a caller that wants to try again needs its own copy of the sale.
    checkSaleAmounts(input);
    co_return co_await m_api.createSale(std::move(input));
}

QCoro::Task<> RemoteShopStore::voidSale(QString id, QString reason)
{
    // The service keeps no reason with a void.
    Q_UNUSED(reason);
    co_await m_api.voidSale(std::move(id));
}

QCoro::Task<std::optional<Shift>> RemoteShopStore::currentShift()
{
    // Empty is a valid answer, so callers must test the optional before using the shift.
    co_return co_await m_api.currentShift();
}

QCoro::Task<Shift> RemoteShopStore::openShift(QString openingFloat, QString notes)
{
    co_return co_await m_api.openShift(std::move(openingFloat), std::move(notes));
}

QCoro::Task<Shift> RemoteShopStore::closeShift(QString shiftId, QString closingCash, QString notes)
{
    co_return co_await m_api.closeShift(std::move(shiftId), std::move(closingCash), std::move(notes));
}

QCoro::Task<Page<Expense>> RemoteShopStore::listExpenses(ListQuery query)
{
    co_return co_await m_api.listExpenses(std::move(query));
}

QCoro::Task<Expense> RemoteShopStore::createExpense(QJsonObject input)
{
    checkExpenseAmounts(input);
    co_return co_await m_api.createExpense(std::move(input));
}

QCoro::Task<Expense> RemoteShopStore::updateExpense(QString id, QJsonObject changes)
{
    // As with products, the check sees just the fields being changed.
    checkExpenseAmounts(changes);
    co_return co_await m_api.updateExpense(std::move(id), std::move(changes));
}

QCoro::Task<> RemoteShopStore::deleteExpense(QString id)
{
    co_await m_api.deleteExpense(std::move(id));
}

QCoro::Task<Page<Supplier>> RemoteShopStore::listSuppliers(ListQuery query)
{
    co_return co_await m_api.listSuppliers(std::move(query));
}

QCoro::Task<QList<Supplier>> RemoteShopStore::lookupSuppliers(QString text, LookupOptions options)
{
    co_return co_await m_api.lookupSuppliers(std::move(text), std::move(options));
}

QCoro::Task<Supplier> RemoteShopStore::createSupplierDraft(QJsonObject input)
{
    co_return co_await m_api.createSupplierDraft(std::move(input));
}

QCoro::Task<> RemoteShopStore::supplierAction(QString id, QString action, std::optional<QString> reason)
{
    // The action is plain text and is not compared with a list of known names here. The same holds
    // for orderAction(), setMemberStatus() and invitationAction().
    co_await m_api.supplierAction(std::move(id), std::move(action), std::move(reason));
}

QCoro::Task<Page<Requisition>> RemoteShopStore::listRequisitions(ListQuery query)
{
    co_return co_await m_api.listRequisitions(std::move(query));
}

QCoro::Task<Requisition> RemoteShopStore::createRequisition(QString title, QJsonArray lines)
{
    co_return co_await m_api.createRequisition(std::move(title), std::move(lines));
}

QCoro::Task<> RemoteShopStore::submitRequisition(QString id)
{
    co_await m_api.submitRequisition(std::move(id));
}

QCoro::Task<> RemoteShopStore::decideRequisition(QString id, QString decision, std::optional<QString> note)
{
    co_await m_api.decideRequisition(std::move(id), std::move(decision), std::move(note));
}

QCoro::Task<Page<PurchaseOrder>> RemoteShopStore::listOrders(ListQuery query)
{
    co_return co_await m_api.listOrders(std::move(query));
}

QCoro::Task<PurchaseOrder> RemoteShopStore::createOrder(QString supplierId, QString sourcing, QJsonArray lines)
{
    co_return co_await m_api.createOrder(std::move(supplierId), std::move(sourcing), std::move(lines));
}

QCoro::Task<> RemoteShopStore::orderAction(QString id, QString action, QJsonObject body)
{
    co_await m_api.orderAction(std::move(id), std::move(action), std::move(body));
}

QCoro::Task<Page<Claim>> RemoteShopStore::listClaims(ListQuery query)
{
    co_return co_await m_api.listClaims(std::move(query));
}

QCoro::Task<Claim> RemoteShopStore::createClaim(QJsonObject input)
{
    co_return co_await m_api.createClaim(std::move(input));
}

QCoro::Task<> RemoteShopStore::returnClaimStock(QString id)
{
    co_await m_api.returnClaimStock(std::move(id));
}

QCoro::Task<Page<Rfq>> RemoteShopStore::listRfqs(ListQuery query)
{
    co_return co_await m_api.listRfqs(std::move(query));
}

QCoro::Task<Rfq> RemoteShopStore::createRfq(QString title, QJsonArray lines)
{
    co_return co_await m_api.createRfq(std::move(title), std::move(lines));
}

QCoro::Task<> RemoteShopStore::publishRfq(QString id)
{
    co_await m_api.publishRfq(std::move(id));
}

QCoro::Task<Page<Member>> RemoteShopStore::listMembers(ListQuery query)
{
    co_return co_await m_api.listMembers(std::move(query));
}

QCoro::Task<> RemoteShopStore::updateMemberRole(QString id, QString role)
{
    co_await m_api.updateMemberRole(std::move(id), std::move(role));
}

QCoro::Task<> RemoteShopStore::setMemberStatus(QString id, QString action)
{
    co_await m_api.setMemberStatus(std::move(id), std::move(action));
}

QCoro::Task<> RemoteShopStore::clearMemberPin(QString id)
{
    co_await m_api.clearMemberPin(std::move(id));
}

QCoro::Task<> RemoteShopStore::inviteMember(QString phoneNumber, QString role)
{
    co_await m_api.inviteMember(std::move(phoneNumber), std::move(role));
}

QCoro::Task<QList<Invitation>> RemoteShopStore::listInvitations()
{
    co_return co_await m_api.listInvitations();
}

QCoro::Task<> RemoteShopStore::invitationAction(QString id, QString action)
{
    co_await m_api.invitationAction(std::move(id), std::move(action));
}

QCoro::Task<ActivityPage> RemoteShopStore::listActivity(ActivityQuery query)
{
    co_return co_await m_api.listActivity(std::move(query));
}

QCoro::Task<QList<QJsonObject>> RemoteShopStore::listTills()
{
    co_return co_await m_api.listTills();
}

QCoro::Task<QByteArray> RemoteShopStore::activityCsv(ActivityQuery query)
{
    co_return co_await m_api.activityCsv(std::move(query));
}

QCoro::Task<QJsonValue> RemoteShopStore::report(QString name, std::optional<QString> start, std::optional<QString> end)
{
    // Start and end are separate optionals, so either can be left out alone. The answer is an
    // untyped QJsonValue, and callers must check its shape before reading it.
    co_return co_await m_api.report(std::move(name), std::move(start), std::move(end));
}

QCoro::Task<QStringList> RemoteShopStore::myPermissions()
{
    // Asked for anew at each call and not remembered here, so a changed answer is seen at the next
    // call.
    co_return co_await m_api.myPermissions();
}

QCoro::Task<MpesaRequest> RemoteShopStore::requestMpesaPayment(QString sale, QString phone, QString amount)
{
    co_return co_await m_api.requestMpesaPayment(std::move(sale), std::move(phone), std::move(amount));
}

QCoro::Task<MpesaRequest> RemoteShopStore::mpesaRequest(QString id, bool check)
{
    co_return co_await m_api.mpesaRequest(std::move(id), check);
}

QCoro::Task<QList<MpesaPayment>> RemoteShopStore::mpesaPayments(bool unclaimedOnly)
{
    co_return co_await m_api.mpesaPayments(unclaimedOnly);
}

QCoro::Task<MpesaPayment> RemoteShopStore::claimMpesaPayment(QString transId, QString sale)
{
    co_return co_await m_api.claimMpesaPayment(std::move(transId), std::move(sale));
}

QCoro::Task<Business> RemoteShopStore::updateBusiness(QString id, QJsonObject changes)
{
    co_return co_await m_api.updateBusiness(std::move(id), std::move(changes));
}

QCoro::Task<EtimsStatus> RemoteShopStore::resendEtimsDocument(QString kind, QString id)
{
    co_return co_await m_api.resendEtimsDocument(std::move(kind), std::move(id));
}

QCoro::Task<EtimsSetup> RemoteShopStore::etimsSetup()
{
    co_return co_await m_api.etimsSetup();
}

QCoro::Task<EtimsSetup> RemoteShopStore::saveEtimsSetup(EtimsSetup setup)
{
    co_return co_await m_api.saveEtimsSetup(std::move(setup));
}

QCoro::Task<EtimsTestResult> RemoteShopStore::testEtims()
{
    co_return co_await m_api.testEtims();
}

QCoro::Task<int> RemoteShopStore::pendingCount()
{
    // Writes go straight to the catalogue, so no queue exists to count.
    co_return 0;
}

QCoro::Task<std::optional<QString>> RemoteShopStore::lastSyncedAt()
{
    co_return std::nullopt;
}

QCoro::Task<> RemoteShopStore::sync()
{
    // Ends at once and counts as a successful run, so code that awaits sync() works with either
    // kind of store. The bare co_return also makes the function a coroutine, which is what
    // produces the Task.
    co_return;
}

} // namespace tendaro

#include "SalesModel.h"

#include "ReturnsModel.h"
#include "TillRules.h"
#include "api/SessionStorage.h"
#include "records/Conversions.h"
#include "records/LanguageNotice.h"
#include "records/TaxMath.h"
#include "session/BusinessProvider.h"
#include "shell/EtimsLook.h"
#include "shell/Formatting.h"
#include "shell/LocaleProvider.h"
#include "shell/Shell.h"
#include "shell/ToastModel.h"
#include "shell/Tone.h"
#include "store/ShopStore.h"
#include "tables/DataColumn.h"
#include "tables/ServerList.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace tendaro {

SalesModel::SalesModel(QObject *parent)
    : QObject(parent)
    , m_list(new ServerList(this))
    , m_creditNotes(new ServerList(this))
{
    m_list->setOperation(QStringLiteral("listSales"));
    m_list->setOrdering(QStringLiteral("-created_at"));
    const auto sale = [](const QVariantMap &row) { return saleOfRow(row); };

    auto *number = addColumn(QStringLiteral("receipt"), QT_TR_NOOP("Receipt"));
    number->setKind(DataColumn::Strong);
    number->setWidth(140);
    number->setRenderFunction([sale](const QVariantMap &row) { return displayNumber(sale(row)); });
    auto *time = addColumn(QStringLiteral("time"), QT_TR_NOOP("Time"));
    time->setField(QStringLiteral("created_at"));
    time->setSortKey(QStringLiteral("created_at"));
    time->setWidth(160);
    const auto timeText = [](const QVariantMap &row) {
        const QString iso = row.value(QStringLiteral("created_at")).toString();
        if (iso.isEmpty())
            return emptyDash();
        if (Shell *shell = Shell::instance())
            return shell->locale()->formatDateTime(iso);
        return receiptDate(iso);
    };
    time->setRenderFunction(timeText);
    auto *customer = addColumn(QStringLiteral("customer"), QT_TR_NOOP("Customer"));
    customer->setField(QStringLiteral("customer_name"));
    customer->setRenderFunction([](const QVariantMap &row) {
        const QString name = row.value(QStringLiteral("customer_name")).toString().trimmed();
        return name.isEmpty() ? tr("Walk-in") : name;
    });
    auto *items = addColumn(QStringLiteral("items"), QT_TR_NOOP("Items"));
    items->setAlign(QStringLiteral("end"));
    items->setWidth(70);
    items->setRenderFunction([sale](const QVariantMap &row) { return itemsText(sale(row)); });
    auto *discount = addColumn(QStringLiteral("discount"), QT_TR_NOOP("Discount"));
    discount->setKind(DataColumn::Amount);
    discount->setWidth(110);
    discount->setRenderFunction([sale](const QVariantMap &row) {
        const double off = discountOf(sale(row));
        return off > 0 ? formatKes(off, displayLocale()) : emptyDash();
    });
    discount->setExportFunction([sale](const QVariantMap &row) { return formatMoney(discountOf(sale(row))); });
    auto *total = addColumn(QStringLiteral("total"), QT_TR_NOOP("Total"));
    total->setKind(DataColumn::Amount);
    total->setSortKey(QStringLiteral("total"));
    total->setWidth(120);
    total->setRenderFunction(
        [](const QVariantMap &row) { return formatKes(row.value(QStringLiteral("total")), displayLocale()); });
    auto *payment = addColumn(QStringLiteral("payment"), QT_TR_NOOP("Payment"));
    payment->setWidth(160);
    payment->setRenderFunction([sale](const QVariantMap &row) { return paymentText(sale(row)); });
    auto *status = addColumn(QStringLiteral("status"), QT_TR_NOOP("Status"));
    status->setKind(DataColumn::Status);
    status->setWidth(110);
    status->setRenderFunction([sale](const QVariantMap &row) { return statusText(sale(row)); });
    status->setToneFunction([](const QVariantMap &row) {
        return int(
            row.value(QStringLiteral("status")).toString() == QLatin1String("void") ? Tone::Error : Tone::Success);
    });
    m_kraColumn = addColumn(QStringLiteral("kra"), QT_TR_NOOP("KRA"));
    m_kraColumn->setWidth(104);
    m_narrower = {{number, 132}, {discount, 100}, {payment, 124}, {status, 100}};
    m_kraColumn->setRenderFunction([](const QVariantMap &row) { return kraText(row); });

    m_creditNotes->setOperation(QStringLiteral("listCreditNotes"));
    m_creditNotes->setOrdering(QStringLiteral("-created_at"));
    const auto note = [](const QVariantMap &row) { return creditNoteOfRow(row); };
    auto *noteNumber = addCreditNoteColumn(QStringLiteral("receipt"), QT_TR_NOOP("Credit note"));
    noteNumber->setKind(DataColumn::Strong);
    noteNumber->setWidth(140);
    noteNumber->setRenderFunction([note](const QVariantMap &row) {
        const CreditNote record = note(row);
        return !record.receipt_number.isEmpty() ? record.receipt_number : record.client_local_id;
    });
    auto *noteTime = addCreditNoteColumn(QStringLiteral("time"), QT_TR_NOOP("Time"));
    noteTime->setField(QStringLiteral("created_at"));
    noteTime->setSortKey(QStringLiteral("created_at"));
    noteTime->setWidth(160);
    noteTime->setRenderFunction(timeText);
    auto *forSale = addCreditNoteColumn(QStringLiteral("sale"), QT_TR_NOOP("For receipt"));
    forSale->setWidth(140);
    forSale->setRenderFunction([](const QVariantMap &row) { return saleKeyOfCreditNote(row); });
    auto *noteItems = addCreditNoteColumn(QStringLiteral("items"), QT_TR_NOOP("Items"));
    noteItems->setAlign(QStringLiteral("end"));
    noteItems->setWidth(70);
    noteItems->setRenderFunction([note](const QVariantMap &row) {
        double units = 0;
        for (const CreditNoteItem &item : note(row).items)
            units += item.quantity;
        return formatCount(units, displayLocale());
    });
    auto *noteTotal = addCreditNoteColumn(QStringLiteral("total"), QT_TR_NOOP("Paid back"));
    noteTotal->setKind(DataColumn::Amount);
    noteTotal->setWidth(120);
    noteTotal->setRenderFunction(
        [](const QVariantMap &row) { return formatKes(row.value(QStringLiteral("total")), displayLocale()); });
    auto *noteTenders = addCreditNoteColumn(QStringLiteral("payment"), QT_TR_NOOP("Payment"));
    noteTenders->setWidth(160);
    noteTenders->setRenderFunction([note](const QVariantMap &row) { return tendersText(note(row)); });
    m_kraNoteColumn = addCreditNoteColumn(QStringLiteral("kra"), QT_TR_NOOP("KRA"));
    m_kraNoteColumn->setWidth(104);
    m_kraNoteColumn->setRenderFunction([](const QVariantMap &row) { return kraText(row); });
    auto *reason = addCreditNoteColumn(QStringLiteral("reason"), QT_TR_NOOP("Reason"));
    reason->setRenderFunction([note](const QVariantMap &row) {
        const CreditNote record = note(row);
        const QString label = returns::reasonLabel(record.reason);
        return record.reason_text.isEmpty() ? label : QStringLiteral("%1: %2").arg(label, record.reason_text);
    });

    onLanguageChange(this, [this] {
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            m_columns.at(i)->setHeader(tr(m_headers.at(i)));
        for (qsizetype i = 0; i < m_creditNoteColumns.size(); ++i)
            m_creditNoteColumns.at(i)->setHeader(tr(m_creditNoteHeaders.at(i)));
    });
    m_shownColumns = m_columns;
    m_shownCreditNoteColumns = m_creditNoteColumns;
    m_shownColumns.removeAll(m_kraColumn);
    m_shownCreditNoteColumns.removeAll(m_kraNoteColumn);
    attachToApplication();
    followBusiness();
    m_void.setBusinessSource([this] { return business(); });
    // The receipt shown closed: nothing is offered for voiding any more.
    connect(&m_preview, &ReceiptPreview::changed, this, [this] {
        if (!m_preview.isOpen())
            m_void.forget();
    });
    connect(&m_void, &SaleVoid::voided, this, [this](const QString &message) {
        m_preview.close();
        m_list->reload();
        if (Shell *shell = Shell::instance(); shell && shell->toasts())
            shell->toasts()->show(message, Tone::Success);
    });
}

SalesModel::~SalesModel() = default;

void SalesModel::setBusiness(const std::optional<Business> &business)
{
    m_business = business;
    followBusiness();
}

std::optional<Business> SalesModel::business() const
{
    if (m_business)
        return m_business;
    return m_currentBusiness ? m_currentBusiness() : std::nullopt;
}

void SalesModel::followBusiness()
{
    const std::optional<Business> current = business();
    const bool shown = current && current->etims_enabled;
    if (shown == m_kraShown)
        return;
    m_kraShown = shown;
    const auto without = [shown](const QList<DataColumn *> &all, DataColumn *kra) {
        QList<DataColumn *> columns = all;
        if (!shown)
            columns.removeAll(kra);
        return columns;
    };
    m_shownColumns = without(m_columns, m_kraColumn);
    for (auto &[column, width] : m_narrower) {
        const int was = column->width();
        column->setWidth(width);
        width = was;
    }
    m_shownCreditNoteColumns = without(m_creditNoteColumns, m_kraNoteColumn);
    Q_EMIT columnsChanged();
}

void SalesModel::setKraCell(QQmlComponent *cell)
{
    if (cell == m_kraCell)
        return;
    m_kraCell = cell;
    m_kraColumn->setDelegate(cell);
    m_kraNoteColumn->setDelegate(cell);
    Q_EMIT kraCellChanged();
}

QVariantMap SalesModel::kraLookOf(const QVariantMap &row)
{
    return etimsLook(row.value(QStringLiteral("etims"))).toMap();
}

QString SalesModel::kraText(const QVariantMap &row)
{
    const EtimsLook look = etimsLook(row.value(QStringLiteral("etims")));
    return look.detail.isEmpty() ? look.text : tr("%1: %2", "KRA's state and its reason").arg(look.text, look.detail);
}

void SalesModel::attachToApplication()
{
    Shell *shell = Shell::instance();
    if (!shell)
        return;
    if (shell->session())
        m_preview.setSettings(&shell->session()->settings());
    if (BusinessProvider *businesses = shell->businesses()) {
        QPointer<BusinessProvider> provider(businesses);
        m_currentBusiness
            = [provider]() -> std::optional<Business> { return provider ? provider->business() : std::nullopt; };
        connect(businesses, &BusinessProvider::businessChanged, this, &SalesModel::followBusiness);
        connect(businesses, &BusinessProvider::businessIdChanged, this, &SalesModel::followBusiness);
    }
}

DataColumn *SalesModel::addColumn(const QString &key, const char *header)
{
    auto *column = new DataColumn(key, tr(header), this);
    m_columns.append(column);
    m_headers.append(header);
    return column;
}

DataColumn *SalesModel::addCreditNoteColumn(const QString &key, const char *header)
{
    auto *column = new DataColumn(key, tr(header), this);
    m_creditNoteColumns.append(column);
    m_creditNoteHeaders.append(header);
    return column;
}

void SalesModel::setShowingCreditNotes(bool showing)
{
    if (showing == m_showingCreditNotes)
        return;
    m_showingCreditNotes = showing;
    if (showing)
        m_creditNotes->setStore(m_store.data());
    Q_EMIT showingCreditNotesChanged();
}

CreditNote SalesModel::creditNoteOfRow(const QVariantMap &row)
{
    return CreditNote::fromJson(QJsonObject::fromVariantMap(row));
}

QString SalesModel::saleKeyOfCreditNote(const QVariantMap &row)
{
    const CreditNote note = creditNoteOfRow(row);
    if (!note.sale_receipt_number.isEmpty())
        return note.sale_receipt_number;
    return !note.sale_id.isEmpty() ? note.sale_id : note.sale_client_local_id;
}

QString SalesModel::tendersText(const CreditNote &note)
{
    QStringList methods;
    for (const SalePayment &tender : note.tenders) {
        const QString method = returns::methodLabel(tender.method);
        if (!methods.contains(method))
            methods << method;
    }
    return methods.isEmpty() ? emptyDash() : methods.join(QStringLiteral(" + "));
}

QObject *SalesModel::storeObject() const
{
    return m_store.data();
}

void SalesModel::setStore(QObject *store)
{
    auto *shopStore = qobject_cast<ShopStore *>(store);
    if (shopStore == m_store)
        return;
    m_store = shopStore;
    m_list->setStore(shopStore);
    m_preview.setStore(shopStore);
    m_void.setStore(shopStore);
    if (m_showingCreditNotes)
        m_creditNotes->setStore(shopStore);
    Q_EMIT storeChanged();
}

Sale SalesModel::saleOfRow(const QVariantMap &row)
{
    return Sale::fromJson(QJsonObject::fromVariantMap(row));
}

void SalesModel::openSale(const QVariantMap &row)
{
    openSale(saleOfRow(row));
}

void SalesModel::openSale(const Sale &sale)
{
    const std::optional<Business> business = this->business();
    // Who served is not kept with the sale: a reprint names nobody.
    m_preview.show(sale, business ? ReceiptShop::of(*business) : ReceiptShop());
    m_void.consider(sale);
}

QString SalesModel::itemsText(const Sale &sale)
{
    double units = 0;
    for (const SaleItem &item : sale.items)
        units += item.quantity;
    return formatCount(units, displayLocale());
}

double SalesModel::discountOf(const Sale &sale)
{
    qint64 cents = centsFromText(sale.discount).value_or(0);
    for (const SaleItem &item : sale.items)
        cents += centsFromText(item.discount).value_or(0);
    return double(cents) / 100;
}

namespace {

// A known method in the screen's words; another as the receipt names it.
QString saleMethodText(const QString &method)
{
    return till::methodLabelSource(method) ? till::shiftMethodLabel(method) : till::receiptMethodLabel(method);
}

} // namespace

QString SalesModel::paymentText(const Sale &sale)
{
    QStringList methods;
    for (const SalePayment &payment : sale.payments) {
        const QString method = saleMethodText(payment.method);
        if (!methods.contains(method))
            methods << method;
    }
    if (methods.isEmpty() && !sale.payment_method.isEmpty())
        methods << saleMethodText(sale.payment_method);
    return methods.isEmpty() ? emptyDash() : methods.join(QStringLiteral(" + "));
}

QString SalesModel::statusText(const Sale &sale)
{
    return sale.status == QLatin1String("void") ? tr("Void") : tr("Completed");
}

} // namespace tendaro

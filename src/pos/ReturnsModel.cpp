#include "ReturnsModel.h"

#include "records/PermissionKeys.h"

#include "Receipt.h"
#include "TillRules.h"
#include "api/SessionStorage.h"
#include "records/Error.h"
#include "records/LanguageNotice.h"
#include "records/PermissionKeys.h"
#include "records/TaxMath.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/PermissionsProvider.h"
#include "shell/CashierOnDuty.h"
#include "shell/Formatting.h"
#include "shell/LocaleProvider.h"
#include "shell/Shell.h"
#include "store/ShopStore.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tendaro {

namespace returns {

const char *reasonLabelSource(const QString &reason)
{
    static const QHash<QString, const char *> labels {
        {QStringLiteral("damaged"), QT_TRANSLATE_NOOP("ReturnsModel", "Damaged")},
        {QStringLiteral("expired"), QT_TRANSLATE_NOOP("ReturnsModel", "Expired")},
        {QStringLiteral("wrong_item"), QT_TRANSLATE_NOOP("ReturnsModel", "Wrong item")},
        {QStringLiteral("changed_mind"), QT_TRANSLATE_NOOP("ReturnsModel", "Customer changed mind")},
        {QStringLiteral("price_error"), QT_TRANSLATE_NOOP("ReturnsModel", "Price error")},
        {QStringLiteral("other"), QT_TRANSLATE_NOOP("ReturnsModel", "Other")}};
    return labels.value(reason, nullptr);
}

QString reasonLabel(const QString &reason)
{
    const char *label = reasonLabelSource(reason);
    return label ? QCoreApplication::translate("ReturnsModel", label) : reason;
}

QString methodLabel(const QString &method)
{
    if (method == QLatin1String("account"))
        return QCoreApplication::translate("ReturnsModel", "Customer's account");
    return till::shiftMethodLabel(method);
}

QList<std::pair<QString, qint64>> saleTenders(const Sale &sale)
{
    const qint64 total = centsFromText(sale.total).value_or(0);
    qint64 cash = 0;
    qint64 mpesa = 0;
    qint64 account = 0;
    QList<SalePayment> payments = sale.payments;
    if (payments.isEmpty() && !sale.payment_method.isEmpty())
        payments.append({sale.payment_method, sale.total, {}});
    for (const SalePayment &payment : payments) {
        const qint64 amount = std::llround(till::readAmount(payment.amount) * 100);
        if (payment.method == QLatin1String("cash"))
            cash += amount;
        else if (payment.method == QLatin1String("mpesa"))
            mpesa += amount;
        else if (payment.method == QLatin1String("account") || payment.method == QLatin1String("credit"))
            account += amount;
    }
    // Cash handed over past the total came back as change.
    cash = std::max<qint64>(0, std::min(cash, total - mpesa - account));
    QList<std::pair<QString, qint64>> tenders;
    if (cash > 0)
        tenders.append({QStringLiteral("cash"), cash});
    if (mpesa > 0)
        tenders.append({QStringLiteral("mpesa"), mpesa});
    if (account > 0)
        tenders.append({QStringLiteral("account"), account});
    return tenders;
}

std::optional<qint64> readQuantity(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([0-9]+)([.,]([0-9]{0,3}))?\\s*$"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 whole = match.captured(1).toLongLong();
    const QString fraction = match.captured(3).leftJustified(3, QLatin1Char('0'));
    if (whole > 1'000'000'000)
        return std::nullopt;
    return whole * 1000 + fraction.toLongLong();
}

} // namespace returns

namespace {

QString quantityText(qint64 thousandths)
{
    return formatCount(double(thousandths) / 1000, displayLocale());
}

} // namespace

ReturnsModel::ReturnsModel(QObject *parent)
    : QAbstractListModel(parent)
{
    reannounceOnLanguageChange(this, &ReturnsModel::changed);
    connect(this, &ReturnsModel::changed, this, [this] {
        if (!m_lines.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_lines.size()) - 1));
    });
    setPrinter(ReceiptPrinter::makeDefault());
    attachToApplication();
}

ReturnsModel::~ReturnsModel() = default;

void ReturnsModel::attachToApplication()
{
    Shell *shell = Shell::instance();
    if (!shell)
        return;
    if (shell->session())
        setSettings(&shell->session()->settings());
    m_can = [](const QString &key) {
        Shell *shell = Shell::instance();
        return !shell || !shell->permissions() || shell->permissions()->can(key);
    };
    if (BusinessProvider *businesses = shell->businesses()) {
        QPointer<BusinessProvider> provider(businesses);
        m_currentBusiness
            = [provider]() -> std::optional<Business> { return provider ? provider->business() : std::nullopt; };
        connect(businesses, &BusinessProvider::businessChanged, this, &ReturnsModel::changed);
    }
    if (AuthProvider *auth = shell->auth()) {
        QPointer<AuthProvider> signedIn(auth);
        const auto update = [this, signedIn] {
            const std::optional<User> user = signedIn ? signedIn->user() : std::nullopt;
            m_cashier = user ? user->full_name : QString();
        };
        connect(auth, &AuthProvider::stateChanged, this, update);
        update();
    }
    if (PermissionsProvider *permissions = shell->permissions())
        connect(permissions, &PermissionsProvider::answerChanged, this, &ReturnsModel::changed);
}

QObject *ReturnsModel::storeObject() const
{
    return m_store.data();
}

void ReturnsModel::setStore(QObject *store)
{
    auto *shopStore = qobject_cast<ShopStore *>(store);
    if (shopStore == m_store)
        return;
    m_store = shopStore;
    m_printing.setStore(shopStore);
    clear();
    Q_EMIT storeChanged();
}

void ReturnsModel::setBusiness(const std::optional<Business> &business)
{
    m_business = business;
    m_currentBusiness = {};
    Q_EMIT changed();
}

void ReturnsModel::setPermissionCheck(PermissionCheck can)
{
    m_can = std::move(can);
    Q_EMIT changed();
}

int ReturnsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QHash<int, QByteArray> ReturnsModel::roleNames() const
{
    return {{NameRole, "name"}, {SoldTextRole, "soldText"}, {ReturnableTextRole, "returnableText"},
        {ReturnableRole, "returnable"}, {QuantityRole, "quantity"}, {RestockRole, "restock"},
        {AmountTextRole, "amountText"}, {LineErrorRole, "lineError"}};
}

QVariant ReturnsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const Line &line = m_lines.at(index.row());
    switch (role) {
    case NameRole:
        return line.item.name.isEmpty() ? QCoreApplication::translate("CartModel", "Item") : line.item.name;
    case SoldTextRole:
        return tr("Sold %1 for %2").arg(quantityText(line.returnable.sold), till::kesText(line.returnable.soldAmount));
    case ReturnableTextRole:
        return line.returnable.remaining() > 0
            ? tr("Still returnable: %1").arg(quantityText(line.returnable.remaining()))
            : tr("All given back");
    case ReturnableRole:
        return line.returnable.remaining() > 0;
    case QuantityRole:
        return line.quantityText;
    case RestockRole:
        return line.restock;
    case AmountTextRole: {
        const std::optional<LineRefund> refund = refundOf(line);
        return refund ? till::kesText(refund->amount) : QString();
    }
    case LineErrorRole:
        return lineError(line);
    }
    return {};
}

void ReturnsModel::approveOnce()
{
    if (!m_sale)
        return;
    m_approvedOnce = true;
    Q_EMIT changed();
}

bool ReturnsModel::allowed() const
{
    if (m_approvedOnce)
        return true;
    if (const std::optional<bool> duty = CashierOnDuty::dutyCan(QString::fromLatin1(permission::kRefundSale)))
        return *duty;
    std::optional<Business> business = m_business;
    if (!business && m_currentBusiness)
        business = m_currentBusiness();
    // The owner may do anything in the business, as with discounts.
    if (business && business->role == QLatin1String("owner"))
        return true;
    return !m_can || m_can(QString::fromLatin1(permission::kRefundSale));
}

QString ReturnsModel::notAllowedText() const
{
    return allowed() ? QString() : tr("Your role cannot give refunds. Ask a manager or the owner.");
}

QString ReturnsModel::saleTitle() const
{
    if (!m_sale)
        return {};
    return tr("Receipt %1").arg(displayNumber(*m_sale));
}

QString ReturnsModel::saleDetail() const
{
    if (!m_sale)
        return {};
    const QString customer
        = m_sale->customer_name.trimmed().isEmpty() ? tr("Walk-in") : m_sale->customer_name.trimmed();
    QStringList parts;
    if (Shell *shell = Shell::instance(); shell && !m_sale->created_at.isEmpty())
        parts << shell->locale()->formatDateTime(m_sale->created_at);
    else if (!m_sale->created_at.isEmpty())
        parts << receiptDate(m_sale->created_at);
    parts << customer << till::kesText(centsFromText(m_sale->total).value_or(0));
    return parts.join(QStringLiteral(" · "));
}

bool ReturnsModel::nothingLeft() const
{
    if (!m_sale)
        return false;
    return std::none_of(
        m_lines.cbegin(), m_lines.cend(), [](const Line &line) { return line.returnable.remaining() > 0; });
}

QVariantList ReturnsModel::reasons() const
{
    QVariantList list;
    for (const QString &reason : refundReasons())
        list.append(
            QVariantMap {{QStringLiteral("label"), returns::reasonLabel(reason)}, {QStringLiteral("value"), reason}});
    return list;
}

void ReturnsModel::setReason(const QString &reason)
{
    if (reason == m_reason || (!reason.isEmpty() && !refundReasons().contains(reason)))
        return;
    m_reason = reason;
    Q_EMIT changed();
}

void ReturnsModel::setReasonText(const QString &text)
{
    if (text == m_reasonText)
        return;
    m_reasonText = text;
    Q_EMIT changed();
}

QVariantList ReturnsModel::methods() const
{
    QStringList offered;
    if (m_sale) {
        for (const auto &[method, amount] : returns::saleTenders(*m_sale))
            offered << method;
    }
    if (m_anyMethod || offered.isEmpty()) {
        offered = {QStringLiteral("cash"), QStringLiteral("mpesa")};
        if (m_sale && m_sale->customer_id)
            offered << QStringLiteral("account");
    }
    QVariantList list;
    for (const QString &method : offered)
        list.append(
            QVariantMap {{QStringLiteral("label"), returns::methodLabel(method)}, {QStringLiteral("value"), method}});
    return list;
}

void ReturnsModel::setMethod(const QString &method)
{
    if (method == m_method)
        return;
    m_method = method;
    Q_EMIT changed();
}

void ReturnsModel::setAnyMethod(bool any)
{
    if (any == m_anyMethod)
        return;
    m_anyMethod = any;
    if (!any)
        chooseDefaultMethod();
    Q_EMIT changed();
}

bool ReturnsModel::canChooseAnyMethod() const
{
    return m_sale.has_value();
}

void ReturnsModel::setMpesaCode(const QString &code)
{
    const QString cleaned = code.trimmed().toUpper();
    if (cleaned == m_mpesaCode)
        return;
    m_mpesaCode = cleaned;
    Q_EMIT changed();
}

void ReturnsModel::chooseDefaultMethod()
{
    const QVariantList offered = methods();
    for (const QVariant &entry : offered) {
        if (entry.toMap().value(QStringLiteral("value")).toString() == m_method)
            return;
    }
    m_method = offered.isEmpty() ? QStringLiteral("cash")
                                 : offered.first().toMap().value(QStringLiteral("value")).toString();
}

std::optional<qint64> ReturnsModel::chosen(const Line &line) const
{
    if (line.quantityText.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<qint64> quantity = returns::readQuantity(line.quantityText);
    if (!quantity || *quantity <= 0 || *quantity > line.returnable.remaining())
        return std::nullopt;
    return quantity;
}

QString ReturnsModel::lineError(const Line &line) const
{
    if (line.quantityText.trimmed().isEmpty())
        return {};
    const std::optional<qint64> quantity = returns::readQuantity(line.quantityText);
    if (!quantity)
        return tr("Type how many come back, as 1 or 0.5.");
    if (*quantity > line.returnable.remaining()) {
        const QString name
            = line.item.name.isEmpty() ? QCoreApplication::translate("CartModel", "Item") : line.item.name;
        if (line.returnable.remaining() <= 0)
            return tr("All of %1 was given back already.").arg(name);
        return tr("Only %1 of %2 is left to give back.").arg(quantityText(line.returnable.remaining()), name);
    }
    return {};
}

std::optional<LineRefund> ReturnsModel::refundOf(const Line &line) const
{
    const std::optional<qint64> quantity = chosen(line);
    if (!quantity)
        return std::nullopt;
    return refundOfLine(line.returnable, *quantity);
}

qint64 ReturnsModel::totalCents() const
{
    qint64 total = 0;
    for (const Line &line : m_lines) {
        if (const std::optional<LineRefund> refund = refundOf(line))
            total += refund->amount;
    }
    return total;
}

QString ReturnsModel::totalText() const
{
    return till::kesText(totalCents());
}

QString ReturnsModel::summaryText() const
{
    int lines = 0;
    for (const Line &line : m_lines)
        lines += chosen(line) ? 1 : 0;
    if (lines == 0)
        return tr("Choose how many of each line come back.");
    return tr("%n line(s) come back", nullptr, lines);
}

qint64 ReturnsModel::methodLimit(const QString &method) const
{
    if (!m_sale)
        return 0;
    for (const auto &[known, amount] : returns::saleTenders(*m_sale)) {
        if (known == method)
            return std::max<qint64>(0, amount - m_paidBack.value(method));
    }
    // A way the sale was not paid: anything up to the sale's total.
    return m_anyMethod ? centsFromText(m_sale->total).value_or(0) : 0;
}

QString ReturnsModel::problem() const
{
    if (!m_sale)
        return {};
    if (!allowed())
        return notAllowedText();
    for (const Line &line : m_lines) {
        const QString error = lineError(line);
        if (!error.isEmpty())
            return error;
    }
    const qint64 total = totalCents();
    if (total <= 0)
        return tr("Choose how many of each line come back.");
    if (m_reason.isEmpty())
        return tr("Choose why the goods come back.");
    if (otherReason() && m_reasonText.trimmed().isEmpty())
        return tr("Say in a few words why the goods come back.");
    if (m_method == QLatin1String("account") && !m_sale->customer_id)
        return tr("A walk-in sale has no customer's account to pay back to.");
    const qint64 limit = methodLimit(m_method);
    if (total > limit)
        return tr("Only %1 of what the sale took by %2 is left to pay back that way; pay back the rest another way.")
            .arg(till::kesText(limit), returns::methodLabel(m_method));
    if (needsCode() && m_mpesaCode.isEmpty())
        return tr("Type the M-Pesa code of the money sent back.");
    return {};
}

bool ReturnsModel::canSubmit() const
{
    return m_sale && !m_busy && problem().isEmpty();
}

CreditNoteInput ReturnsModel::input() const
{
    CreditNoteInput input;
    if (!m_sale)
        return input;
    input.sale_key = !m_sale->id.isEmpty() ? m_sale->id : m_sale->client_local_id;
    for (const Line &line : m_lines) {
        if (const std::optional<qint64> quantity = chosen(line))
            input.lines.append({line.returnable.line, double(*quantity) / 1000, line.restock});
    }
    input.tenders.append({m_method, textFromCents(totalCents()), needsCode() ? m_mpesaCode : QString()});
    input.reason = m_reason;
    input.reason_text = m_reasonText.trimmed();
    input.cashier = m_cashier;
    return input;
}

void ReturnsModel::setError(const QString &text)
{
    m_error = text;
    Q_EMIT changed();
}

void ReturnsModel::clear()
{
    m_seq.drop();
    beginResetModel();
    m_sale.reset();
    m_lines.clear();
    endResetModel();
    m_reason.clear();
    m_reasonText.clear();
    m_method.clear();
    m_anyMethod = false;
    m_mpesaCode.clear();
    m_error.clear();
    m_busy = false;
    m_approvedOnce = false;
    Q_EMIT changed();
}

QCoro::Task<> ReturnsModel::findNow(QString numberOrId)
{
    QPointer<ReturnsModel> self(this);
    const QString key = numberOrId.trimmed();
    if (key.isEmpty() || !m_store)
        co_return;
    const LatestAnswer::Ticket ticket = m_seq.next();
    QPointer<ShopStore> store = m_store;
    m_busy = true;
    m_done.clear();
    m_error.clear();
    Q_EMIT changed();
    std::optional<Sale> sale;
    QList<ReturnableLine> lines;
    QString error;
    try {
        sale = co_await store->findSale(key);
        if (sale && store)
            lines = co_await store->returnableLines(!sale->id.isEmpty() ? sale->id : sale->client_local_id);
    } catch (...) {
        error = tendaro::errorText(std::current_exception());
    }
    QHash<QString, qint64> paidBack;
    if (sale && error.isEmpty() && store) {
        // Without them the sale's own tenders are the limit, as before any refund.
        try {
            for (const CreditNote &note :
                co_await store->creditNotesOf(!sale->id.isEmpty() ? sale->id : sale->client_local_id)) {
                for (const SalePayment &tender : note.tenders)
                    paidBack[tender.method] += centsFromText(tender.amount).value_or(0);
            }
        } catch (...) {
        }
    }
    if (!self || !m_seq.isLatest(ticket))
        co_return;
    m_busy = false;
    const bool voided = sale && sale->status == QLatin1String("void");
    if (!error.isEmpty() || !sale || voided) {
        beginResetModel();
        m_sale.reset();
        m_lines.clear();
        endResetModel();
        if (voided)
            m_error = tr("Receipt %1 was voided: there is nothing to give back.").arg(displayNumber(*sale));
        else
            m_error = !error.isEmpty() ? error : tr("No sale has the receipt number %1.").arg(key);
        Q_EMIT changed();
        co_return;
    }
    beginResetModel();
    m_sale = sale;
    m_approvedOnce = false;
    m_paidBack = paidBack;
    m_lines.clear();
    for (qsizetype i = 0; i < sale->items.size(); ++i) {
        Line line;
        line.item = sale->items.at(i);
        line.returnable = i < lines.size() ? lines.at(i) : ReturnableLine {};
        m_lines.append(line);
    }
    endResetModel();
    m_reason.clear();
    m_reasonText.clear();
    m_anyMethod = false;
    m_method.clear();
    m_mpesaCode.clear();
    chooseDefaultMethod();
    Q_EMIT changed();
    Q_EMIT saleFound();
}

void ReturnsModel::lineChanged(int row)
{
    m_done.clear();
    Q_EMIT dataChanged(index(row), index(row));
    Q_EMIT changed();
}

void ReturnsModel::setQuantity(int row, const QString &text)
{
    if (row < 0 || row >= m_lines.size() || m_lines.at(row).quantityText == text)
        return;
    m_lines[row].quantityText = text;
    lineChanged(row);
}

void ReturnsModel::setRestock(int row, bool restock)
{
    if (row < 0 || row >= m_lines.size() || m_lines.at(row).restock == restock)
        return;
    m_lines[row].restock = restock;
    lineChanged(row);
}

void ReturnsModel::returnAll(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    const qint64 remaining = m_lines.at(row).returnable.remaining();
    setQuantity(
        row, remaining > 0 ? QString::number(double(remaining) / 1000, 'f', remaining % 1000 ? 3 : 0) : QString());
}

QCoro::Task<> ReturnsModel::payBackNow()
{
    QPointer<ReturnsModel> self(this);
    if (!canSubmit() || !m_store)
        co_return;
    const CreditNoteInput request = input();
    QPointer<ShopStore> store = m_store;
    const LatestAnswer::Ticket ticket = m_seq.next();
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();
    std::optional<CreditNote> note;
    QString error;
    try {
        note = co_await store->createCreditNote(request);
    } catch (...) {
        error = tendaro::errorText(std::current_exception());
    }
    if (!self || !m_seq.isLatest(ticket))
        co_return;
    m_busy = false;
    if (!note) {
        setError(error);
        co_return;
    }
    m_lastNote = note;
    std::optional<Business> business = m_business;
    if (!business && m_currentBusiness)
        business = m_currentBusiness();
    m_printing.setReceipt(receiptFor(*note, business ? ReceiptShop::of(*business, m_cashier) : ReceiptShop()));
    const QString number = note->receipt_number.isEmpty() ? note->client_local_id : note->receipt_number;
    const QString method = note->tenders.isEmpty() ? QString() : returns::methodLabel(note->tenders.first().method);
    const QString done = tr("Credit note %1: %2 paid back by %3.")
                             .arg(number, till::kesText(centsFromText(note->total).value_or(0)), method);
    clear();
    m_done = done;
    Q_EMIT changed();
    Q_EMIT creditNoteSaved();
}

} // namespace tendaro

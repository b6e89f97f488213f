#include "MpesaTill.h"

#include "PaymentRows.h"
#include "TillRules.h"
#include "api/ApiError.h"
#include "records/Error.h"
#include "shell/Formatting.h"
#include "store/ShopStore.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace tendaro {

namespace {

bool inMpesaState(const PaymentRow &row, const char *state)
{
    return row.mpesaState == QLatin1String(state);
}

// Paid by the status query, whose answer has no code: a callback later may bring it.
bool awaitingCode(const PaymentRow &row)
{
    return inMpesaState(row, PaymentRows::kRequestPaid) && row.transId.isEmpty() && !row.requestId.isEmpty();
}

// The service is asked about the row now and then.
bool beingAsked(const PaymentRow &row)
{
    return (inMpesaState(row, PaymentRows::kRequestWaiting) || awaitingCode(row)) && row.secondsLeft > 0;
}

QString mpesaKes(const QString &amount)
{
    return formatKes(till::readAmount(amount), displayLocale());
}

// What M-Pesa's answer means for the cashier, in plain words.
QString mpesaEndedText(const MpesaRequest &request)
{
    const int code = request.result_code.value_or(-1);
    if (request.state == QLatin1String("cancelled"))
        return MpesaTill::tr("The customer cancelled the request on the phone.");
    switch (code) {
    case 1:
        return MpesaTill::tr("The customer's M-Pesa balance is too low for this payment.");
    case 2001:
        return MpesaTill::tr("The customer entered a wrong M-Pesa PIN.");
    case 1037:
        return MpesaTill::tr("The customer's phone could not be reached. Check again, or type the M-Pesa code.");
    case 1001:
        return MpesaTill::tr("The customer's phone is busy with another M-Pesa request. Try again in a minute.");
    default:
        break;
    }
    // Still pending when the till stops waiting reads as no answer too.
    if (request.state != QLatin1String("failed"))
        return MpesaTill::tr("No answer from the customer's phone. Check again, or type the M-Pesa code.");
    return request.result_text.isEmpty()
        ? MpesaTill::tr("M-Pesa did not take the payment.")
        : MpesaTill::tr("M-Pesa did not take the payment: %1").arg(request.result_text);
}

QString mpesaUnavailableText()
{
    return MpesaTill::tr("Requesting a payment needs the service. Type the customer's M-Pesa code instead.");
}

} // namespace

int MpesaPaymentList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_payments.size());
}

QVariant MpesaPaymentList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_payments.size())
        return {};
    const MpesaPayment &payment = m_payments.at(index.row());
    const QString name = payment.first_name.isEmpty() ? tr("M-Pesa customer") : payment.first_name;
    switch (role) {
    case NameRole:
        return name;
    case PhoneRole:
        return payment.phone;
    case AmountRole:
        return mpesaKes(payment.amount);
    case TimeRole:
        return timeText(payment);
    case CodeRole:
        return payment.trans_id;
    case LabelRole:
        return tr("%1, %2, %3 at %4").arg(name, payment.phone, mpesaKes(payment.amount), timeText(payment));
    default:
        return {};
    }
}

QHash<int, QByteArray> MpesaPaymentList::roleNames() const
{
    return {{NameRole, "name"}, {PhoneRole, "phone"}, {AmountRole, "amount"}, {TimeRole, "time"}, {CodeRole, "code"},
        {LabelRole, "label"}};
}

void MpesaPaymentList::setPayments(QList<MpesaPayment> payments)
{
    beginResetModel();
    m_payments = std::move(payments);
    endResetModel();
    Q_EMIT countChanged();
}

QString MpesaPaymentList::timeText(const MpesaPayment &payment)
{
    const QDateTime paid = QDateTime::fromString(payment.trans_time, QStringLiteral("yyyyMMddHHmmss"));
    if (paid.isValid())
        return paid.toString(QStringLiteral("HH:mm"));
    const QDateTime heard = QDateTime::fromString(payment.received_at, Qt::ISODateWithMs);
    return heard.isValid() ? heard.toLocalTime().toString(QStringLiteral("HH:mm")) : QString();
}

MpesaTill::MpesaTill(PaymentRows &rows, QObject *parent)
    : QObject(parent)
    , m_rows(rows)
    , m_received(this)
{
    m_pollTimer.setInterval(kPollMs);
    m_tickTimer.setInterval(1000);
    connect(&m_pollTimer, &QTimer::timeout, this, &MpesaTill::pollAll);
    connect(&m_tickTimer, &QTimer::timeout, this, &MpesaTill::tick);
    // Rows that go (the sale charged or cleared) take their dialogs along.
    connect(&m_rows, &QAbstractItemModel::rowsRemoved, this, [this] {
        closePhone();
        closePicker();
    });
}

void MpesaTill::setTiming(int pollMs, int tickMs, int waitSeconds)
{
    m_pollTimer.setInterval(pollMs);
    m_tickTimer.setInterval(tickMs);
    m_waitSeconds = waitSeconds;
}

QString MpesaTill::normalisePhone(const QString &typed)
{
    static const QRegularExpression separators(QStringLiteral("[\\s-]"));
    static const QRegularExpression shape(QStringLiteral("^(?:\\+254|254|0)([17]\\d{8})$"));
    QString compact = typed;
    compact.remove(separators);
    const QRegularExpressionMatch match = shape.match(compact);
    return match.hasMatch() ? QStringLiteral("254") + match.captured(1) : QString();
}

void MpesaTill::setPhone(const QString &phone)
{
    if (phone == m_phone)
        return;
    m_phone = phone;
    m_phoneError.clear();
    Q_EMIT phoneChanged();
}

double MpesaTill::requestAmount(int row) const
{
    return m_rows.amountOf(row);
}

QString MpesaTill::amountText() const
{
    if (!phoneOpen())
        return {};
    return tr("Ask %1 by M-Pesa").arg(formatKes(requestAmount(m_phoneRow), displayLocale()));
}

int MpesaTill::openMpesaRow() const
{
    return m_rows.firstMpesaRow();
}

void MpesaTill::markUnavailable(int row, const QString &text)
{
    m_rows.edit(row, [&](PaymentRow &r) {
        r.mpesaState = QLatin1String(PaymentRows::kRequestUnavailable);
        r.mpesaText = text;
        r.locked = false;
    });
}

bool MpesaTill::openRequest(int row)
{
    if (row < 0 || row >= m_rows.count() || phoneOpen() || pickerOpen())
        return false;
    const PaymentRow &payment = m_rows.rows().at(row);
    if (payment.method != QLatin1String("mpesa") || payment.locked || m_rows.waiting())
        return false;
    if (!m_store || !online()) {
        markUnavailable(row, mpesaUnavailableText());
        return false;
    }
    m_phoneRow = row;
    m_phone = m_customerPhone;
    m_phoneError.clear();
    Q_EMIT phoneChanged();
    return true;
}

void MpesaTill::closePhone()
{
    if (!phoneOpen())
        return;
    m_phoneRow = -1;
    m_phoneError.clear();
    Q_EMIT phoneChanged();
}

void MpesaTill::sendRequest()
{
    if (!phoneOpen() || m_sending)
        return;
    const QString msisdn = normalisePhone(m_phone);
    const double amount = requestAmount(m_phoneRow);
    if (msisdn.isEmpty())
        m_phoneError = tr("Enter a Safaricom number: 07…, 01…, +254… or 254….");
    else if (amount < 1)
        m_phoneError = tr("Type this row's amount first.");
    else if (std::fabs(amount - std::round(amount)) > PaymentRows::kCoverMargin)
        m_phoneError
            = tr("M-Pesa takes whole shillings: make the amount %1 or %2.")
                  .arg(formatKes(std::floor(amount), displayLocale()), formatKes(std::ceil(amount), displayLocale()));
    if (!m_phoneError.isEmpty()) {
        Q_EMIT phoneChanged();
        return;
    }
    send(m_rows.rows().at(m_phoneRow).key, msisdn, QString::number(qint64(std::round(amount))));
}

QCoro::Task<> MpesaTill::send(int key, QString phone, QString amount)
{
    const QString shown = m_phone.trimmed();
    QPointer<MpesaTill> self(this);
    QPointer<ShopStore> store = m_store;
    const QString sale = m_rows.saleKey();
    m_sending = true;
    m_phoneError.clear();
    Q_EMIT phoneChanged();
    m_rows.edit(m_rows.rowOfKey(key), [](PaymentRow &row) {
        row.mpesaState = QLatin1String(PaymentRows::kRequestSending);
        row.mpesaText = tr("Sending the request to the customer's phone…");
        row.locked = true;
        row.requestId.clear();
    });

    std::optional<MpesaRequest> request;
    QString problem;
    QString unavailable;
    try {
        if (!store)
            throw NeedsConnectionError();
        request = co_await store->requestMpesaPayment(sale, phone, amount);
    } catch (const NeedsConnectionError &) {
        unavailable = mpesaUnavailableText();
    } catch (const ApiError &error) {
        const QString code = error.code();
        if (error.status() == 404 || code == QLatin1String("MPESA_OFF") || code == QLatin1String("MPESA_UNAVAILABLE"))
            unavailable
                = tr("This shop takes no M-Pesa requests through the service. Type the customer's M-Pesa code.");
        else if (code == QLatin1String("MPESA_NOT_READY"))
            unavailable = tr("The shop's M-Pesa settings are not finished; the owner completes them. Type the "
                             "customer's M-Pesa code meanwhile.");
        else if (error.details() && error.details()->contains(QStringLiteral("phone")))
            problem = tr("Enter a Safaricom number: 07…, 01…, +254… or 254….");
        else if (error.details() && error.details()->contains(QStringLiteral("amount")))
            problem = tr("M-Pesa takes whole shillings, from KES 1 to KES 250,000.");
        else
            problem = error.message();
    } catch (...) {
        problem = tendaro::errorText(std::current_exception());
    }
    if (!self)
        co_return;
    m_sending = false;
    const int row = m_rows.rowOfKey(key);
    if (!request) {
        if (!unavailable.isEmpty()) {
            closePhone();
            markUnavailable(row, unavailable);
        } else {
            m_phoneError = problem;
            m_rows.edit(row, [](PaymentRow &r) {
                r.mpesaState.clear();
                r.mpesaText.clear();
                r.locked = false;
            });
        }
        Q_EMIT phoneChanged();
        co_return;
    }
    closePhone();
    m_rows.edit(row, [&](PaymentRow &r) {
        r.requestId = request->id;
        r.mpesaState = QLatin1String(PaymentRows::kRequestWaiting);
        r.secondsLeft = m_waitSeconds;
        r.mpesaText = tr("Waiting for the customer to enter the M-Pesa PIN on %1.").arg(shown);
    });
    apply(key, *request, false);
    updateTimers();
}

void MpesaTill::apply(int key, const MpesaRequest &request, bool final)
{
    const int at = m_rows.rowOfKey(key);
    if (at < 0)
        return;
    const PaymentRow &row = m_rows.rows().at(at);
    // A request the cashier gave up on, or another one since, says nothing here.
    if (row.requestId != request.id
        || !(inMpesaState(row, PaymentRows::kRequestWaiting) || inMpesaState(row, PaymentRows::kRequestNoAnswer)
            || (awaitingCode(row) && !request.receipt_number.isEmpty())))
        return;
    const bool decided = request.finished() || (request.state == QLatin1String("no_answer") && request.result_code);
    if (request.state == QLatin1String("paid")) {
        m_rows.edit(at, [&](PaymentRow &r) {
            const QString paid = request.paid_amount.isEmpty() ? request.amount : request.paid_amount;
            r.mpesaState = QLatin1String(PaymentRows::kRequestPaid);
            r.amount = till::prefillText(till::readAmount(paid));
            r.reference = request.receipt_number;
            r.referenceWarning.clear();
            r.transId = request.receipt_number;
            r.verified = true;
            r.mpesaAmount = paid;
            r.locked = true;
            r.secondsLeft = !request.receipt_number.isEmpty() ? 0 : r.secondsLeft > 0 ? r.secondsLeft : m_waitSeconds;
            if (request.amount_differs)
                r.mpesaText = tr("Paid %1 of the %2 asked.").arg(mpesaKes(paid), mpesaKes(request.amount));
            else if (request.receipt_number.isEmpty())
                r.mpesaText
                    = tr("Paid %1. M-Pesa's code comes in the customer's message: type it here.").arg(mpesaKes(paid));
            else
                r.mpesaText = tr("Paid %1 · %2").arg(mpesaKes(paid), request.receipt_number);
        });
    } else if (decided || final) {
        const char *state = request.state == QLatin1String("cancelled") ? PaymentRows::kRequestCancelled
            : request.state == QLatin1String("failed")                  ? PaymentRows::kRequestFailed
                                                                        : PaymentRows::kRequestNoAnswer;
        m_rows.edit(at, [&](PaymentRow &r) {
            r.mpesaState = QLatin1String(state);
            r.mpesaText = mpesaEndedText(request);
            r.locked = false;
            r.secondsLeft = 0;
        });
    }
    updateTimers();
}

void MpesaTill::tick()
{
    const QList<PaymentRow> rows = m_rows.rows();
    for (int i = 0; i < rows.size(); ++i) {
        const PaymentRow &row = rows.at(i);
        if (!beingAsked(row))
            continue;
        const int left = row.secondsLeft - 1;
        m_rows.edit(i, [left](PaymentRow &r) { r.secondsLeft = left; });
        // The phone's prompt is over: one last ask, M-Pesa's own included.
        if (left == 0 && inMpesaState(row, PaymentRows::kRequestWaiting))
            poll(row.key, true);
    }
    updateTimers();
}

void MpesaTill::pollAll()
{
    for (const PaymentRow &row : m_rows.rows()) {
        if (beingAsked(row) && !row.requestId.isEmpty())
            poll(row.key, false);
    }
}

QCoro::Task<> MpesaTill::poll(int key, bool check)
{
    QPointer<MpesaTill> self(this);
    QPointer<ShopStore> store = m_store;
    const int at = m_rows.rowOfKey(key);
    if (!store || at < 0 || (m_polling.contains(key) && !check))
        co_return;
    const QString id = m_rows.rows().at(at).requestId;
    m_polling.insert(key);
    std::optional<MpesaRequest> request;
    try {
        request = co_await store->mpesaRequest(id, check);
    } catch (...) {
        // A missed answer: the next ask, or the countdown's end, says more.
    }
    if (!self)
        co_return;
    m_polling.remove(key);
    if (request) {
        apply(key, *request, check);
        co_return;
    }
    if (check) {
        MpesaRequest unknown;
        unknown.id = id;
        unknown.state = QStringLiteral("no_answer");
        apply(key, unknown, true);
    }
}

void MpesaTill::updateTimers()
{
    bool waiting = false;
    for (const PaymentRow &row : m_rows.rows())
        waiting = waiting || beingAsked(row);
    if (waiting && !m_tickTimer.isActive()) {
        m_tickTimer.start();
        m_pollTimer.start();
    } else if (!waiting) {
        m_tickTimer.stop();
        m_pollTimer.stop();
    }
}

void MpesaTill::cancelRequest(int row)
{
    if (row < 0 || row >= m_rows.count())
        return;
    const PaymentRow &payment = m_rows.rows().at(row);
    if (!inMpesaState(payment, PaymentRows::kRequestWaiting) && !inMpesaState(payment, PaymentRows::kRequestSending))
        return;
    m_rows.edit(row, [](PaymentRow &r) {
        r.mpesaState = QLatin1String(PaymentRows::kRequestGivenUp);
        r.mpesaText
            = tr("Stopped waiting. If the customer pays after all, pick the payment from Payments to the shop.");
        r.locked = false;
        r.secondsLeft = 0;
    });
    updateTimers();
}

void MpesaTill::checkAgain(int row)
{
    if (row < 0 || row >= m_rows.count())
        return;
    const PaymentRow &payment = m_rows.rows().at(row);
    if (!inMpesaState(payment, PaymentRows::kRequestNoAnswer) || payment.requestId.isEmpty()
        || m_polling.contains(payment.key))
        return;
    m_rows.edit(row, [](PaymentRow &r) { r.mpesaText = tr("Asking M-Pesa how the payment stands…"); });
    poll(payment.key, true);
}

bool MpesaTill::openPicker(int row)
{
    if (row < 0 || row >= m_rows.count() || phoneOpen() || pickerOpen())
        return false;
    const PaymentRow &payment = m_rows.rows().at(row);
    if (payment.method != QLatin1String("mpesa") || payment.locked || m_rows.waiting())
        return false;
    if (!m_store || !online()) {
        markUnavailable(
            row, tr("The payments to the shop come from the service. Type the customer's M-Pesa code instead."));
        return false;
    }
    m_pickerRow = row;
    m_received.setPayments({});
    loadPicker();
    Q_EMIT pickerChanged();
    return true;
}

QCoro::Task<> MpesaTill::loadPicker()
{
    QPointer<MpesaTill> self(this);
    QPointer<ShopStore> store = m_store;
    m_pickerLoading = true;
    m_pickerText.clear();
    Q_EMIT pickerChanged();
    QList<MpesaPayment> payments;
    QString problem;
    try {
        payments = co_await store->mpesaPayments(true);
    } catch (...) {
        problem = tendaro::errorText(std::current_exception());
    }
    if (!self || !pickerOpen())
        co_return;
    // One payment pays one row.
    QSet<QString> taken;
    for (const PaymentRow &row : m_rows.rows())
        taken.insert(row.transId);
    payments.removeIf([&](const MpesaPayment &payment) { return taken.contains(payment.trans_id); });
    m_received.setPayments(payments);
    m_pickerLoading = false;
    m_pickerText = !problem.isEmpty() ? problem
        : payments.isEmpty()          ? tr("No payment to the shop's number in the last day waits for a sale.")
                                      : QString();
    Q_EMIT pickerChanged();
}

void MpesaTill::pick(int index)
{
    if (!pickerOpen() || index < 0 || index >= m_received.count())
        return;
    const MpesaPayment payment = m_received.payments().at(index);
    const int row = m_pickerRow;
    closePicker();
    m_rows.edit(row, [&](PaymentRow &r) {
        r.reference = payment.trans_id;
        r.referenceWarning.clear();
        r.amount = till::prefillText(till::readAmount(payment.amount));
        r.transId = payment.trans_id;
        r.verified = true;
        r.mpesaAmount = payment.amount;
        r.locked = true;
        r.mpesaState.clear();
        r.mpesaText.clear();
        r.requestId.clear();
    });
}

void MpesaTill::closePicker()
{
    if (!pickerOpen())
        return;
    m_pickerRow = -1;
    m_pickerLoading = false;
    Q_EMIT pickerChanged();
}

void MpesaTill::release(int row)
{
    if (row < 0 || row >= m_rows.count())
        return;
    const PaymentRow &payment = m_rows.rows().at(row);
    if (!payment.locked || !payment.mpesaState.isEmpty())
        return;
    m_rows.edit(row, [](PaymentRow &r) {
        r.locked = false;
        r.verified = false;
        r.transId.clear();
        r.mpesaAmount.clear();
        r.reference.clear();
    });
}

QCoro::Task<> MpesaTill::verify(int row, QString code)
{
    QPointer<MpesaTill> self(this);
    QPointer<ShopStore> store = m_store;
    if (!store || !online() || row < 0 || row >= m_rows.count())
        co_return;
    const int key = m_rows.rows().at(row).key;
    QList<MpesaPayment> payments;
    try {
        payments = co_await store->mpesaPayments(false);
    } catch (...) {
        co_return; // unchecked, as a code typed offline
    }
    if (!self)
        co_return;
    const int at = m_rows.rowOfKey(key);
    if (at < 0 || m_rows.rows().at(at).reference != code)
        co_return;
    const QString sale = m_rows.currentSaleKey();
    for (const MpesaPayment &payment : payments) {
        if (payment.trans_id.compare(code, Qt::CaseInsensitive) != 0)
            continue;
        if (payment.claimed && payment.claimed_by_sale != sale) {
            m_rows.setReferenceWarning(at, tr("Another sale already took this M-Pesa payment."));
            co_return;
        }
        m_rows.edit(at, [&](PaymentRow &r) {
            r.verified = true;
            r.transId = payment.trans_id;
            r.mpesaAmount = payment.amount;
        });
        co_return;
    }
}

} // namespace tendaro

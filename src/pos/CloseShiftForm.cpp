#include "CloseShiftForm.h"

#include "TillRules.h"
#include "platform/Clock.h"
#include "records/Conversions.h"
#include "records/Error.h"
#include "records/LanguageNotice.h"
#include "store/ShopStore.h"

#include <QVariantMap>

#include <cmath>

namespace tendaro {

namespace {

QVariantMap summaryRow(const QString &label, const QString &amount, bool indent = false, bool bold = false)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("amount"), formatKes(toNumber(QJsonValue(amount)), displayLocale())},
            {QStringLiteral("indent"), indent}, {QStringLiteral("bold"), bold}, {QStringLiteral("separator"), false}};
}

} // namespace

CloseShiftForm::CloseShiftForm(QObject *parent)
    : QObject(parent)
{
    reannounceOnLanguageChange(this, &CloseShiftForm::changed);
}

void CloseShiftForm::setCartHasLines(bool hasLines)
{
    if (hasLines == m_cartHasLines)
        return;
    m_cartHasLines = hasLines;
    Q_EMIT changed();
}

void CloseShiftForm::setHeldSales(const QVariantList &held)
{
    m_held = held;
    m_heldChoice = -1;
    Q_EMIT changed();
}

QString CloseShiftForm::heldText() const
{
    QStringList held;
    for (const QVariant &row : m_held) {
        const QVariantMap map = row.toMap();
        held << map.value(QStringLiteral("title")).toString() + QLatin1Char(' ') + map.value(QStringLiteral("total")).toString();
    }
    return tr("Held on this till: %1").arg(held.join(QStringLiteral(" · ")));
}

void CloseShiftForm::setHeldChoice(int choice)
{
    choice = choice == 0 || choice == 1 ? choice : -1;
    if (choice == m_heldChoice)
        return;
    m_heldChoice = choice;
    Q_EMIT changed();
}

// The closed shift takes precedence over the loaded one, so the same title lines and rows switch
// to the final figures once the close succeeds. Null until the first load has succeeded; the
// pointer is good until either shift is replaced or reset.
const Shift *CloseShiftForm::shown() const
{
    if (m_closed)
        return &*m_closed;
    return m_fresh ? &*m_fresh : nullptr;
}

QString CloseShiftForm::title() const { return m_closed ? tr("Shift closed") : tr("Close shift"); }

QString CloseShiftForm::description() const
{
    const Shift *shift = shown();
    if (!shift)
        return tr("Loading the shift totals…");
    const QDateTime now = Clock::instance().nowUtc();
    const QString opened = till::timeLabel(shift->opened_at, now);
    if (!m_closed)
        return tr("%1 · opened %2").arg(shift->user_name, opened);
    return tr("%1 · opened %2 · closed %3")
        .arg(shift->user_name, opened, till::timeLabel(m_closed->closed_at.value_or(QString()), now));
}

QVariantList CloseShiftForm::summary() const
{
    const Shift *shift = shown();
    if (!shift)
        return {};
    QVariantList rows;
    rows << summaryRow(tr("Sales (%1)").arg(toText(QJsonValue(shift->sale_count))), shift->sales_total);
    for (const QString &method : shift->paymentMethods()) {
        const QString amount = shift->payments.value(method);
        if (toNumber(QJsonValue(amount)) != 0)
            rows << summaryRow(till::shiftMethodLabel(method), amount, true);
    }
    rows << QVariantMap{{QStringLiteral("separator"), true}};
    rows << summaryRow(tr("Opening cash"), shift->opening_float);
    rows << summaryRow(tr("Cash sales"), shift->payments.value(QStringLiteral("cash"), QStringLiteral("0")));
    // Only a service that knows credit notes says; the expected cash it sends is already less them.
    if (const double refunds = shift->cash_refunds ? toNumber(QJsonValue(*shift->cash_refunds)) : 0; refunds != 0)
        rows << summaryRow(tr("Cash refunds"), QString::number(-std::abs(refunds), 'f', 2));
    rows << summaryRow(tr("Expected in drawer"), shift->expected_cash.value_or(QStringLiteral("0")), false, true);
    if (m_closed)
        rows << summaryRow(tr("Counted"), m_closed->closing_cash.value_or(QStringLiteral("0")), false, true);
    return rows;
}

QVariantMap CloseShiftForm::cash() const
{
    const Shift *shift = shown();
    if (!shift)
        return {};
    return {{QStringLiteral("opening_float"), shift->opening_float},
            {QStringLiteral("expected_cash"), shift->expected_cash.value_or(QString())},
            {QStringLiteral("counted_cash"), m_closed ? m_closed->closing_cash.value_or(QString()) : QString()}};
}

bool CloseShiftForm::cartWarningVisible() const { return m_cartHasLines && m_fresh && !m_closed; }

void CloseShiftForm::setCounted(const QString &text)
{
    if (text == m_counted)
        return;
    m_counted = text;
    Q_EMIT changed();
}

void CloseShiftForm::setNote(const QString &text)
{
    if (text == m_note)
        return;
    m_note = text;
    Q_EMIT changed();
}

std::optional<double> CloseShiftForm::difference() const
{
    // After the close the server's own difference counts, and the typed amount no longer matters.
    if (m_closed) {
        if (!m_closed->cash_difference)
            return std::nullopt;
        return toNumber(QJsonValue(*m_closed->cash_difference));
    }
    if (!m_fresh)
        return std::nullopt;
    const std::optional<QString> counted = till::cleanShiftAmount(m_counted);
    if (!counted)
        return std::nullopt;
    // Counted less expected: 1500 counted with 1450 expected gives 50, a surplus, and 1400 gives
    // -50, a shortage. Input that cleanShiftAmount refuses gives no difference at all, not zero.
    return toNumber(QJsonValue(*counted)) - toNumber(QJsonValue(m_fresh->expected_cash.value_or(QString())));
}

QString CloseShiftForm::differenceText() const
{
    const std::optional<double> value = difference();
    return value ? till::differenceLine(*value).text : QString();
}

Tone::Value CloseShiftForm::differenceTone() const
{
    const std::optional<double> value = difference();
    return value ? till::differenceLine(*value).tone : Tone::Plain;
}

QString CloseShiftForm::differenceIcon() const
{
    const std::optional<double> value = difference();
    return value ? till::differenceLine(*value).icon : QString();
}

bool CloseShiftForm::canSubmit() const
{
    // Held sales are kept or discarded only once the cashier has said which.
    return m_fresh && !m_closed && !m_closing && !m_counted.trimmed().isEmpty()
        && (m_held.isEmpty() || m_heldChoice >= 0);
}

QString CloseShiftForm::submitText() const { return m_closing ? tr("Closing…") : tr("Close shift"); }

QString CloseShiftForm::cancelText() const { return m_closed ? tr("Done") : tr("Cancel"); }

void CloseShiftForm::start(const QString &shiftId)
{
    m_open = true;
    m_shiftId = shiftId;
    m_fresh.reset();
    m_closed.reset();
    m_counted.clear();
    m_note.clear();
    m_error.clear();
    m_closing = false;
    const LatestAnswer::Ticket seq = m_seq.next();
    Q_EMIT changed();
    if (!m_store)
        return;
    [](QPointer<CloseShiftForm> self, QPointer<ShopStore> store, quint64 seq) -> QCoro::Task<> {
        std::optional<Shift> shift;
        QString failure;
        try {
            shift = co_await store->currentShift();
            if (!shift)
                failure = tr("This shift is already closed.");
        } catch (...) {
            failure = errorText(std::current_exception());
        }
        if (!self || !self->m_seq.isLatest(seq))
            co_return;
        if (failure.isEmpty())
            self->m_fresh = shift;
        else
            self->m_error = failure;
        Q_EMIT self->changed();
    }(this, m_store, seq);
}

void CloseShiftForm::submit()
{
    if (!canSubmit() || !m_store)
        return;
    const std::optional<QString> counted = till::cleanShiftAmount(m_counted);
    if (!counted) {
        m_error = tr(kCountedHint);
        Q_EMIT changed();
        return;
    }
    m_error.clear();
    m_closing = true;
    const LatestAnswer::Ticket seq = m_seq.current();
    Q_EMIT changed();
    [](QPointer<CloseShiftForm> self, QPointer<ShopStore> store, QString id, QString counted, QString note,
       quint64 seq) -> QCoro::Task<> {
        std::optional<Shift> closed;
        QString failure;
        try {
            closed = co_await store->closeShift(id, counted, note);
        } catch (...) {
            failure = errorText(std::current_exception());
        }
        if (!self || !self->m_seq.isLatest(seq))
            co_return;
        self->m_closing = false;
        if (failure.isEmpty())
            self->m_closed = closed;
        else
            self->m_error = failure;
        Q_EMIT self->changed();
        if (failure.isEmpty() && !self->m_held.isEmpty() && self->m_heldChoice == 1)
            Q_EMIT self->discardHeldRequested();
    }(this, m_store, m_shiftId, *counted, m_note.trimmed(), seq);
}

void CloseShiftForm::dismiss()
{
    if (!m_open || m_closing)
        return;
    const bool wasClosed = m_closed.has_value();
    m_open = false;
    m_seq.drop();
    Q_EMIT changed();
    if (wasClosed)
        Q_EMIT shiftClosed();
}

} // namespace tendaro

#include "ShiftModel.h"

#include "TillRules.h"
#include "platform/Clock.h"
#include "records/Error.h"
#include "records/LanguageNotice.h"
#include "store/ShopStore.h"

#include <QHash>

namespace tendaro {

ShiftModel::ShiftModel(QObject *parent)
    : QObject(parent)
{
    reannounceOnLanguageChange(this, &ShiftModel::statusChanged, &ShiftModel::contextChanged, &ShiftModel::formChanged);
}

void ShiftModel::setContext(const QString &businessName, const QString &cashierName)
{
    if (businessName == m_businessName && cashierName == m_cashier)
        return;
    m_businessName = businessName;
    m_cashier = cashierName;
    Q_EMIT contextChanged();
}

ShiftModel::Status ShiftModel::state() const
{
    static const QHash<QString, Status> kStates{{QStringLiteral("open"), Open},
                                                {QStringLiteral("none"), None},
                                                {QStringLiteral("offline"), Offline},
                                                {QStringLiteral("error"), Failed}};
    return kStates.value(m_status, Loading);
}

// "offline" counts as usable: selling goes on although the shift could not be read.
bool ShiftModel::usable() const { return m_status == QLatin1String("open") || m_status == QLatin1String("offline"); }

// "loading" shows no gate, so it does not flash up while a check is still running.
bool ShiftModel::gateVisible() const { return m_status == QLatin1String("none") || m_status == QLatin1String("error"); }

QString ShiftModel::openedLabel() const
{
    return m_shift ? till::timeLabel(m_shift->opened_at, Clock::instance().nowUtc()) : QString();
}

QString ShiftModel::buttonTooltip() const
{
    if (!m_shift)
        return {};
    return tr("Shift opened %1 by %2. Click to close it.").arg(openedLabel(), m_shift->user_name);
}

QString ShiftModel::gateSubtitle() const { return m_businessName.isEmpty() ? tr("Till") : m_businessName; }

QVariantMap ShiftModel::cash() const
{
    if (!m_shift)
        return {};
    return {{QStringLiteral("opening_float"), m_shift->opening_float},
            {QStringLiteral("expected_cash"), m_shift->expected_cash.value_or(QString())}};
}

void ShiftModel::setOpeningCash(const QString &text)
{
    if (text == m_openingCash)
        return;
    m_openingCash = text;
    Q_EMIT formChanged();
}

void ShiftModel::setOpeningNote(const QString &text)
{
    if (text == m_openingNote)
        return;
    m_openingNote = text;
    Q_EMIT formChanged();
}

void ShiftModel::setStatus(const QString &status, std::optional<Shift> shift, const QString &error)
{
    m_status = status;
    m_shift = std::move(shift);
    m_checkError = error;
    Q_EMIT statusChanged();
}

void ShiftModel::check()
{
    const LatestAnswer::Ticket seq = m_checkSeq.next();
    setStatus(QStringLiteral("loading"));
    if (!m_store)
        return;
    [](QPointer<ShiftModel> self, QPointer<ShopStore> store, quint64 seq) -> QCoro::Task<> {
        std::optional<Shift> shift;
        std::exception_ptr failure;
        try {
            shift = co_await store->currentShift();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || !self->m_checkSeq.isLatest(seq))
            co_return;
        if (!failure) {
            self->setStatus(shift ? QStringLiteral("open") : QStringLiteral("none"), shift);
            co_return;
        }
        try {
            std::rethrow_exception(failure);
        } catch (const NeedsConnectionError &) {
            self->setStatus(QStringLiteral("offline"));
        } catch (...) {
            self->setStatus(QStringLiteral("error"), std::nullopt, errorText(failure));
        }
    }(this, m_store, seq);
}

void ShiftModel::submitOpen()
{
    if (!canOpen() || !m_store)
        return;
    const std::optional<QString> amount = till::cleanShiftAmount(m_openingCash);
    if (!amount) {
        m_formError = tr(kOpeningHint);
        Q_EMIT formChanged();
        return;
    }
    m_formError.clear();
    m_opening = true;
    Q_EMIT formChanged();
    [](QPointer<ShiftModel> self, QPointer<ShopStore> store, QString amount, QString note) -> QCoro::Task<> {
        std::optional<Shift> shift;
        std::exception_ptr failure;
        try {
            shift = co_await store->openShift(amount, note);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        self->m_opening = false;
        if (failure) {
            self->m_formError = errorText(failure);
            Q_EMIT self->formChanged();
            co_return;
        }
        self->m_openingCash.clear();
        self->m_openingNote.clear();
        Q_EMIT self->formChanged();
        // A check still on its way must not undo this.
        self->m_checkSeq.drop();
        self->setStatus(QStringLiteral("open"), shift);
        Q_EMIT self->opened();
    }(this, m_store, *amount, m_openingNote.trimmed());
}

void ShiftModel::setNone()
{
    m_checkSeq.drop();
    setStatus(QStringLiteral("none"));
}

} // namespace tendaro

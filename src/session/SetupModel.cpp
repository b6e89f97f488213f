#include "SetupModel.h"

#include "BusinessProvider.h"
#include "records/Error.h"

#include <QCoroTask>

namespace tendaro {

namespace {

// The chosen business when the list has it, else the first one.
std::optional<Business> candidate(const BusinessProvider &provider)
{
    if (const std::optional<Business> chosen = provider.business())
        return chosen;
    const QList<Business> list = provider.businesses();
    return list.isEmpty() ? std::nullopt : std::optional<Business>(list.constFirst());
}

} // namespace

SetupModel::SetupModel(QObject *parent)
    : QObject(parent)
{
}

SetupModel::SetupModel(BusinessProvider *businesses, QObject *parent)
    : QObject(parent)
{
    setBusinesses(businesses);
}

void SetupModel::setBusinesses(BusinessProvider *businesses)
{
    if (m_businesses == businesses)
        return;
    if (m_businesses)
        disconnect(m_businesses, nullptr, this, nullptr);
    m_businesses = businesses;
    if (m_businesses) {
        for (auto signal : {&BusinessProvider::readyChanged, &BusinessProvider::businessesChanged,
                 &BusinessProvider::businessIdChanged})
            connect(m_businesses, signal, this, &SetupModel::evaluate);
    }
    Q_EMIT businessesChanged();
    evaluate();
}

void SetupModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT valuesChanged();
    Q_EMIT stateChanged();
}

void SetupModel::setPhone(const QString &phone)
{
    if (phone == m_phone)
        return;
    m_phone = phone;
    Q_EMIT valuesChanged();
}

bool SetupModel::hasChoiceOrCandidate() const
{
    return m_businesses && (m_businesses->businessId() || candidate(*m_businesses));
}

bool SetupModel::loading() const
{
    return !m_businesses || !m_businesses->ready();
}

bool SetupModel::showForm() const
{
    return !loading() && !hasChoiceOrCandidate();
}

void SetupModel::open()
{
    m_open = true;
    evaluate();
}

void SetupModel::evaluate()
{
    Q_EMIT stateChanged();
    if (!m_open || m_left || !m_businesses || !m_businesses->ready())
        return;
    const std::optional<Business> next = candidate(*m_businesses);
    if (next && next->id != m_businesses->businessIdText()) {
        // Selecting stores the choice; its notice brings us back here with it settled.
        m_businesses->selectBusiness(next->id);
        return;
    }
    if (hasChoiceOrCandidate()) {
        m_left = true;
        Q_EMIT navigate(QStringLiteral("/"), {}, true);
    }
}

void SetupModel::submit()
{
    if (!canSubmit() || !m_businesses)
        return;
    m_submitting = true;
    m_error.clear();
    Q_EMIT stateChanged();
    [](QPointer<SetupModel> self, QPointer<BusinessProvider> provider, QString name,
        QString phone) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            if (!provider)
                co_return;
            co_await provider->createBusiness(name, phone, QStringLiteral("KES"));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        self->m_submitting = false;
        if (failure)
            self->m_error = errorText(failure);
        self->evaluate();
        Q_EMIT self->submitted();
    }(this, m_businesses, m_name, m_phone);
}

} // namespace tendaro

#include "RegisterModel.h"

#include "AuthProvider.h"
#include "Failure.h"
#include "FormUtil.h"
#include "LegalService.h"
#include "MarkdownRenderer.h"
#include "records/LanguageNotice.h"

#include <QCoroTask>

namespace tendaro {

namespace {

QCoro::Task<std::optional<LegalDocument>> loadOrNothing(QPointer<LegalService> legal, QString kind)
{
    try {
        co_return co_await legal->get(kind);
    } catch (...) {
    }
    co_return std::nullopt;
}

} // namespace

RegisterModel::RegisterModel(QObject *parent)
    : QObject(parent)
{
    reannounceOnLanguageChange(this, &RegisterModel::submittingChanged, &RegisterModel::documentsChanged);
}

RegisterModel::RegisterModel(AuthProvider *auth, LegalService *legal, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_legal(legal)
{
    reannounceOnLanguageChange(this, &RegisterModel::submittingChanged, &RegisterModel::documentsChanged);
}

void RegisterModel::setAuth(AuthProvider *auth)
{
    if (m_auth == auth)
        return;
    m_auth = auth;
    Q_EMIT dependenciesChanged();
}

void RegisterModel::setLegal(LegalService *legal)
{
    if (m_legal == legal)
        return;
    m_legal = legal;
    Q_EMIT dependenciesChanged();
}

void RegisterModel::setText(QString &member, const QString &value, const QString &field)
{
    if (member == value)
        return;
    member = value;
    Q_EMIT valuesChanged();
    revalidate(field);
}

void RegisterModel::setFullName(const QString &value)
{
    setText(m_input.full_name, value, QStringLiteral("full_name"));
}
void RegisterModel::setPhone(const QString &value)
{
    setText(m_input.phone, value, QStringLiteral("phone"));
}
void RegisterModel::setEmail(const QString &value)
{
    setText(m_input.email, value, QStringLiteral("email"));
}
void RegisterModel::setPassword(const QString &value)
{
    setText(m_input.password, value, QStringLiteral("password"));
}
void RegisterModel::setConfirmPassword(const QString &value)
{
    setText(m_input.confirm_password, value, QStringLiteral("confirm_password"));
}

void RegisterModel::setAcceptTerms(bool value)
{
    if (m_input.accept_terms == value)
        return;
    m_input.accept_terms = value;
    Q_EMIT valuesChanged();
    revalidate(QStringLiteral("accept_terms"));
}

void RegisterModel::revalidate(const QString &field)
{
    // Before the first submit nothing is shown; afterwards each change checks its own field.
    if (!m_validating)
        return;
    const QString message = forms::registrationError(m_input, field);
    if (m_errors.value(field) == message)
        return;
    if (message.isEmpty())
        m_errors.remove(field);
    else
        m_errors.insert(field, message);
    Q_EMIT errorsChanged();
}

QVariantMap RegisterModel::errors() const
{
    return toVariantMap(m_errors);
}

QString RegisterModel::submitText() const
{
    return m_submitting ? tr("Creating account") : tr("Create account");
}

QVariantList RegisterModel::documents() const
{
    QVariantList list;
    for (const LegalDocument &document : m_documents) {
        list << QVariantMap {{QStringLiteral("kind"), document.kind}, {QStringLiteral("title"), document.title},
            {QStringLiteral("label"), legal::displayTitle(document.kind)},
            {QStringLiteral("version"), document.version},
            {QStringLiteral("versionLine"), legal::versionLine(document.version, document.effectiveDate)},
            {QStringLiteral("blocks"), MarkdownRenderer::renderBlocks(document.content)}};
    }
    return list;
}

QList<Consent> RegisterModel::consents() const
{
    QList<Consent> list;
    for (const LegalDocument &document : m_documents)
        list.append({document.kind, document.version});
    return list;
}

void RegisterModel::setDocuments(const QList<LegalDocument> &documents)
{
    m_documents = documents;
    if (m_documents.isEmpty())
        setAcceptTerms(true); // nothing to agree to: the box is not shown
    Q_EMIT documentsChanged();
}

void RegisterModel::open()
{
    if (!m_legal) {
        setDocuments({});
        Q_EMIT opened();
        return;
    }
    [](QPointer<RegisterModel> self, QPointer<LegalService> legal) -> QCoro::Task<> {
        auto terms = loadOrNothing(legal, QString::fromLatin1(legal::kTerms));
        auto privacy = loadOrNothing(legal, QString::fromLatin1(legal::kPrivacy));
        const std::optional<LegalDocument> termsDocument = co_await std::move(terms);
        const std::optional<LegalDocument> privacyDocument = co_await std::move(privacy);
        if (!self)
            co_return;
        QList<LegalDocument> loaded;
        if (termsDocument)
            loaded.append(*termsDocument);
        if (privacyDocument)
            loaded.append(*privacyDocument);
        self->setDocuments(loaded);
        Q_EMIT self->opened();
    }(this, m_legal);
}

void RegisterModel::applyFailure(std::exception_ptr failure)
{
    const Failure reason = Failure::from(failure);
    FieldErrors errors = m_errors;
    bool placed = false;
    for (const char *field : {"full_name", "phone", "email", "password"}) {
        const QString key = QString::fromLatin1(field);
        if (reason.details.contains(key)) {
            errors.insert(key, reason.details.value(key));
            placed = true;
        }
    }
    if (reason.hasStatus(409)) {
        const bool aboutEmail = reason.message.contains(QLatin1String("email"), Qt::CaseInsensitive);
        errors.insert(aboutEmail ? QStringLiteral("email") : QStringLiteral("phone"), reason.message);
        placed = true;
    }
    if (errors != m_errors)
        m_errors = errors;
    m_formError = placed ? QString() : reason.messageOr(tr("Could not create your account"));
    Q_EMIT errorsChanged();
}

void RegisterModel::submit()
{
    m_validating = true;
    m_formError.clear();
    m_errors = forms::validateRegistration(m_input);
    Q_EMIT errorsChanged();
    if (!m_errors.isEmpty() || !m_auth || m_submitting)
        return;

    m_submitting = true;
    Q_EMIT submittingChanged();
    RegistrationValues values {
        m_input.full_name.trimmed(), m_input.phone.trimmed(), m_input.email.trimmed(), m_input.password};
    [](QPointer<RegisterModel> self, QPointer<AuthProvider> auth, RegistrationValues values) -> QCoro::Task<> {
        std::exception_ptr failure;
        OtpResult result;
        if (!auth)
            co_return;
        try {
            result = co_await auth->registerAccount(values);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        self->m_submitting = false;
        Q_EMIT self->submittingChanged();
        if (failure) {
            self->applyFailure(failure);
        } else {
            QVariantList consents;
            for (const Consent &consent : self->consents())
                consents << QVariantMap {
                    {QStringLiteral("kind"), consent.kind}, {QStringLiteral("version"), consent.version}};
            QVariantMap params {{QStringLiteral("phone"), result.phone}, {QStringLiteral("consents"), consents}};
            if (result.otp)
                params.insert(QStringLiteral("otp"), *result.otp);
            Q_EMIT self->navigate(QStringLiteral("/verify"), params, false);
        }
        Q_EMIT self->submitted();
    }(this, m_auth, values);
}

} // namespace tendaro

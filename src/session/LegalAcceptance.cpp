#include "LegalAcceptance.h"

#include "AuthProvider.h"
#include "Failure.h"
#include "LegalService.h"
#include "MarkdownRenderer.h"
#include "records/LanguageNotice.h"

#include <QTimer>

namespace tendaro {

LegalAcceptance::LegalAcceptance(LegalService &legal, AuthProvider &auth, QObject *parent)
    : QObject(parent)
    , m_legal(legal)
    , m_auth(auth)
{
    reannounceOnLanguageChange(this, &LegalAcceptance::queueChanged, &LegalAcceptance::dialogChanged);
    connect(&m_auth, &AuthProvider::sessionChanged, this, &LegalAcceptance::onSessionChanged);
}

void LegalAcceptance::onSessionChanged()
{
    if (!m_auth.isAuthenticated()) {
        // The dialog belongs to the signed-in part: sign-out ends it.
        m_checkedUser.clear();
        m_generation.drop();
        setQueue({});
        setDialog(false, false, {});
        return;
    }
    const QString user = m_auth.userId();
    if (user.isEmpty() || user == m_checkedUser)
        return;
    m_checkedUser = user;
    // After the screen has been drawn: the check never holds up the first frame.
    QTimer::singleShot(0, this, [this, user] {
        if (m_auth.isAuthenticated() && m_auth.userId() == user)
            requestCheck();
    });
}

QVariant LegalAcceptance::documentValue() const
{
    return m_queue.isEmpty() ? QVariant() : QVariant::fromValue(m_queue.constFirst());
}

QString LegalAcceptance::heading() const
{
    if (m_queue.isEmpty())
        return {};
    const LegalDocument &document = m_queue.constFirst();
    if (document.summaryOfChanges.isEmpty())
        return document.title;
    return document.kind == QLatin1String(legal::kPrivacy) ? tr("We've updated our privacy policy")
                                                           : tr("We've updated our terms");
}

QString LegalAcceptance::versionLine() const
{
    if (m_queue.isEmpty())
        return {};
    return legal::versionLine(m_queue.constFirst().version, m_queue.constFirst().effectiveDate);
}

QString LegalAcceptance::counterText() const
{
    if (m_queue.size() <= 1)
        return {};
    return tr("1 of %1 to review").arg(m_queue.size());
}

bool LegalAcceptance::hasSummary() const
{
    return !m_queue.isEmpty() && !m_queue.constFirst().summaryOfChanges.isEmpty();
}

QString LegalAcceptance::summary() const
{
    return m_queue.isEmpty() ? QString() : m_queue.constFirst().summaryOfChanges;
}

QString LegalAcceptance::title() const
{
    return m_queue.isEmpty() ? QString() : m_queue.constFirst().title;
}

QVariantList LegalAcceptance::blocks() const
{
    return m_queue.isEmpty() ? QVariantList() : MarkdownRenderer::renderBlocks(m_queue.constFirst().content);
}

QString LegalAcceptance::agreementText() const
{
    return m_queue.isEmpty() ? QString() : tr("I have read and agree to the %1.").arg(title());
}

void LegalAcceptance::setAgreed(bool agreed)
{
    setDialog(agreed, m_saving, m_error);
}

QString LegalAcceptance::acceptText() const
{
    return m_saving ? tr("Saving…") : tr("Accept and continue");
}

void LegalAcceptance::setQueue(const QList<LegalDocument> &queue)
{
    if (queue == m_queue)
        return;
    m_queue = queue;
    Q_EMIT queueChanged();
}

void LegalAcceptance::setDialog(bool agreed, bool saving, const QString &error)
{
    if (agreed == m_agreed && saving == m_saving && error == m_error)
        return;
    m_agreed = agreed;
    m_saving = saving;
    m_error = error;
    Q_EMIT dialogChanged();
}

QCoro::Task<> LegalAcceptance::check()
{
    QPointer<LegalAcceptance> self(this);
    const LatestAnswer::Ticket generation = m_generation.next();
    QList<LegalDocument> documents;
    bool failed = false;
    try {
        // Both kinds at once, then the documents of those that need accepting, at once.
        auto termsStatus = m_legal.status(QString::fromLatin1(legal::kTerms));
        auto privacyStatus = m_legal.status(QString::fromLatin1(legal::kPrivacy));
        const AcceptanceStatus terms = co_await std::move(termsStatus);
        const AcceptanceStatus privacy = co_await std::move(privacyStatus);
        if (!self)
            co_return;
        std::vector<QCoro::Task<LegalDocument>> fetches;
        for (const AcceptanceStatus &status : {terms, privacy}) {
            if (status.needsAcceptance)
                fetches.push_back(m_legal.get(status.kind, status.currentVersion));
        }
        for (auto &fetch : fetches)
            documents.append(co_await std::move(fetch));
    } catch (...) {
        failed = true;
    }
    // Unreachable server: nothing blocks and nothing is said; the queue stays as it was.
    if (!self || failed || !m_generation.isLatest(generation)) {
        if (self)
            Q_EMIT self->checked();
        co_return;
    }
    setQueue(documents);
    Q_EMIT checked();
}

QCoro::Task<> LegalAcceptance::acceptCurrent()
{
    if (m_queue.isEmpty() || m_saving)
        co_return;
    QPointer<LegalAcceptance> self(this);
    const LegalDocument document = m_queue.constFirst();
    setDialog(m_agreed, true, {});
    std::exception_ptr failure;
    try {
        co_await m_legal.accept(document.kind, document.version);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        QList<LegalDocument> rest = m_queue;
        rest.removeOne(document);
        setDialog(false, false, {});
        setQueue(rest);
        Q_EMIT scrollToTop();
        co_return;
    }
    const Failure reason = Failure::from(failure);
    if (reason.hasStatus(409)) {
        // A newer version came out meanwhile: show it instead.
        setDialog(false, false, tr("This document was just updated. Please read the new version."));
        co_await check();
        co_return;
    }
    setDialog(m_agreed, false, reason.messageOr(tr("Could not save your agreement. Try again.")));
}

void LegalAcceptance::requestCheck()
{
    check();
}

void LegalAcceptance::accept()
{
    if (!canAccept())
        return;
    // The pointer is a parameter, not a capture, so it lives in the coroutine until saving ends
    // and shows whether the dialog still exists.
    [](QPointer<LegalAcceptance> self) -> QCoro::Task<> {
        co_await self->acceptCurrent();
        if (self)
            Q_EMIT self->acceptFinished();
    }(this);
}

void LegalAcceptance::signOut()
{
    if (canSignOut())
        m_auth.requestLogout();
}

} // namespace tendaro

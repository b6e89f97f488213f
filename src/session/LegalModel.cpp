#include "LegalModel.h"

#include "Failure.h"
#include "LegalService.h"
#include "MarkdownRenderer.h"
#include "records/Error.h"
#include "records/LanguageNotice.h"

#include <QCoroTask>

namespace tendaro {

namespace {

QVariantMap toVariant(const legal::LinkAction &action)
{
    return {{QStringLiteral("action"), LegalModel::LinkKind(action.kind)}, {QStringLiteral("target"), action.target}};
}

} // namespace

LegalModel::LegalModel(QObject *parent)
    : QObject(parent)
{
    reannounceOnLanguageChange(this, &LegalModel::stateChanged);
}

LegalModel::LegalModel(LegalService *legal, QObject *parent)
    : QObject(parent)
    , m_legal(legal)
{
    reannounceOnLanguageChange(this, &LegalModel::stateChanged);
}

void LegalModel::setLegal(LegalService *legal)
{
    if (m_legal == legal)
        return;
    m_legal = legal;
    Q_EMIT legalChanged();
}

QString LegalModel::versionLine() const
{
    return m_document ? legal::versionLine(m_document->version, m_document->effectiveDate) : QString();
}

QString LegalModel::otherTitle() const
{
    return legal::displayTitle(m_kind == QLatin1String(legal::kTerms) ? QString::fromLatin1(legal::kPrivacy)
                                                                      : QString::fromLatin1(legal::kTerms));
}

QString LegalModel::otherPath() const
{
    return m_kind == QLatin1String(legal::kTerms) ? QStringLiteral("/legal/privacy") : QStringLiteral("/legal/terms");
}

void LegalModel::open(const QString &kind)
{
    if (!legal::isKind(kind)) {
        Q_EMIT navigate(QStringLiteral("/legal/terms"), {}, true);
        return;
    }
    m_kind = kind;
    m_loading = true;
    m_error.clear();
    m_document.reset();
    m_blocks.clear();
    Q_EMIT stateChanged();
    const LatestAnswer::Ticket generation = m_generation.next();
    [](QPointer<LegalModel> self, QPointer<LegalService> legal, QString kind,
        quint64 generation) -> QCoro::Task<> {
        std::optional<LegalDocument> document;
        std::exception_ptr failure;
        try {
            if (!legal)
                throw Error(QString());
            document = co_await legal->get(kind);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || !self->m_generation.isLatest(generation))
            co_return;
        self->m_loading = false;
        if (document) {
            self->m_blocks = MarkdownRenderer::renderBlocks(document->content);
            self->m_document = document;
        } else {
            self->m_error = Failure::from(failure).messageOr(tr("Could not load this document"));
        }
        Q_EMIT self->stateChanged();
        Q_EMIT self->loaded();
    }(this, m_legal, kind, generation);
}

QVariantMap LegalModel::linkAction(const QString &href) const
{
    return toVariant(legal::linkAction(href, true));
}

QVariantMap LegalModel::dialogLinkAction(const QString &href)
{
    return toVariant(legal::linkAction(href, false));
}

} // namespace tendaro

/*
 * Wraps the legal calls of the API catalogue and converts their answers into the document types.
 * An acceptance also reports the platform and application version.
 */
#include "LegalService.h"

#include "api/ApiCatalogue.h"
#include "api/SessionStorage.h"

#include <vector>

namespace tendaro {

namespace {

// Takes over the task and swallows whatever it throws, so awaiting the result cannot fail.
QCoro::Task<> ignoringFailure(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

} // namespace

QString LegalService::platform() const
{
    return m_session.isDesktopHost() ? QStringLiteral("desktop") : QStringLiteral("web");
}

QCoro::Task<LegalDocument> LegalService::get(QString kind, std::optional<QString> version)
{
    const QJsonObject answer = co_await m_api.legalDocument(kind, version);
    co_return LegalDocument::fromJson(answer);
}

QCoro::Task<AcceptanceStatus> LegalService::status(QString kind)
{
    const QJsonObject answer = co_await m_api.legalStatus(kind);
    co_return AcceptanceStatus::fromJson(kind, answer);
}

QCoro::Task<> LegalService::accept(QString kind, QString version)
{
    const QString where = platform();
    const QString appVersion = QString::fromLatin1(kAppVersion);
    co_await m_api.acceptLegal(kind, version, where, appVersion);
}

QCoro::Task<> LegalService::acceptAll(QList<Consent> consents)
{
    // Start every call before waiting for any, so they run side by side.
    std::vector<QCoro::Task<>> calls;
    calls.reserve(consents.size());
    for (const Consent &consent : consents)
        calls.push_back(ignoringFailure(accept(consent.kind, consent.version)));
    // A QCoro task runs from the moment it is created, so this loop only collects. Because
    // failures are swallowed, one refused consent does not stop the wait for the rest.
    for (auto &call : calls)
        co_await std::move(call);
}

} // namespace tendaro

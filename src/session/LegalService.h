#pragma once

#include "LegalDocument.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tendaro {

class ApiCatalogue;
class SessionStorage;

// The legal calls. They work signed out too: the public document screen and
// the registration use them.
class LegalService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the LegalService")

public:
    static constexpr auto kAppVersion = "1.3.4";

    LegalService(ApiCatalogue &api, SessionStorage &session, QObject *parent = nullptr)
        : QObject(parent)
        , m_api(api)
        , m_session(session)
    {
    }

    // "desktop" inside the desktop window, "web" otherwise.
    QString platform() const;

    QCoro::Task<LegalDocument> get(QString kind, std::optional<QString> version = std::nullopt);
    QCoro::Task<AcceptanceStatus> status(QString kind);
    QCoro::Task<> accept(QString kind, QString version);
    // Accepts all at once and waits for each; failures are left for the next
    // acceptance check to ask about again.
    QCoro::Task<> acceptAll(QList<Consent> consents);

private:
    ApiCatalogue &m_api;
    SessionStorage &m_session;
};

} // namespace tendaro

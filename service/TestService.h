#pragma once

#include "Service.h"
#include "ServiceConfig.h"

#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

namespace tendaro::service {

// The service started in-process on a free loopback port over a fresh data
// folder, for tests of the service and of the terminal against it.
class TestService
{
public:
    explicit TestService(const std::function<void(ServiceConfig &)> &adjust = {});
    ~TestService();

    QUrl baseUrl() const { return m_service->baseUrl(); }
    QString baseUrlText() const { return baseUrl().toString(); }
    QString dataDir() const { return m_dir.path(); }
    Service &service() { return *m_service; }

    // The last verification code sent to the phone (as the service stores it,
    // 07XXXXXXXX), read from the development SMS outbox; empty when none.
    QString lastCodeFor(const QString &phone) const;

    // For a terminal's end-to-end test that reads the code from the answer.
    static void exposeCodes(ServiceConfig &config) { config.exposeCodes = true; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Service> m_service;
};

} // namespace tendaro::service

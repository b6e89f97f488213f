#pragma once

#include "Service.h"
#include "ServiceConfig.h"

#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

namespace tendaro::service {

// A fresh PostgreSQL database in the throwaway cluster that the test run
// started (TENDARO_TEST_POSTGRES names the file holding its connection
// string), dropped again with this object.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // Whether this test run has a cluster: the PostgreSQL variant of a test.
    static bool available();
    // The cluster's own connection string (its maintenance database).
    static QString clusterConnection();

    // The connection string of this database.
    QString connection() const { return m_connection; }
    QString name() const { return m_name; }

private:
    QString m_name;
    QString m_connection;
};

// The service started in-process on a free loopback port over a fresh data
// folder, for tests of the service and of the terminal against it. In the
// PostgreSQL variant of a test run it keeps its records in a fresh database
// of the run's cluster instead of SQLite.
class TestService
{
public:
    explicit TestService(const std::function<void(ServiceConfig &)> &adjust = {});
    ~TestService();

    QUrl baseUrl() const { return m_service->baseUrl(); }
    QString baseUrlText() const { return baseUrl().toString(); }
    QString dataDir() const { return m_dir.path(); }
    Service &service() { return *m_service; }
    // The PostgreSQL database, when the run has one.
    const TestDatabase *database() const { return m_database.get(); }

    // The last verification code sent to the phone (as the service stores it,
    // 07XXXXXXXX), read from the development SMS outbox; empty when none.
    QString lastCodeFor(const QString &phone) const { return lastCodeIn(m_dir.path(), phone); }
    static QString lastCodeIn(const QString &dataDir, const QString &phone);

    // For a terminal's end-to-end test that reads the code from the answer.
    static void exposeCodes(ServiceConfig &config) { config.exposeCodes = true; }
    // Runs the fake KRA (service().fakeKra()) for businesses set to "fake".
    static void fakeKra(ServiceConfig &config) { config.etimsFake = true; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<Service> m_service;
};

} // namespace tendaro::service

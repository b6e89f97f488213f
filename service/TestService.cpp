#include "TestService.h"

#include "Crypto.h"
#include "SmsGateway.h"
#include "SqlConnection.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace tendaro::service {

bool TestDatabase::available() { return !qEnvironmentVariable("TENDARO_TEST_POSTGRES").isEmpty(); }

QString TestDatabase::clusterConnection()
{
    QFile file(qEnvironmentVariable("TENDARO_TEST_POSTGRES"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("TENDARO_TEST_POSTGRES names no readable connection file");
    return QString::fromUtf8(file.readAll()).trimmed();
}

TestDatabase::TestDatabase()
{
    const QString cluster = clusterConnection();
    // Eight random bytes give 16 lower-case hex digits, so parallel runs do not collide and the
    // name needs no quoting in the SQL.
    m_name = QStringLiteral("tendaro_test_") + QString::fromLatin1(crypto::randomBytes(8).toHex());
    PgConnection(cluster).command(QStringLiteral("CREATE DATABASE ") + m_name);
    // In a key=value string the last value of a key wins.
    m_connection = cluster + QStringLiteral(" dbname=") + m_name;
}

TestDatabase::~TestDatabase()
{
    // An exception leaving a destructor would end the whole test run, so a failed drop is only
    // logged. FORCE closes connections that are still open.
    try {
        PgConnection(clusterConnection()).command(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    } catch (const std::exception &error) {
        qWarning("could not drop the test database %s: %s", qPrintable(m_name), error.what());
    }
}

TestService::TestService(const std::function<void(ServiceConfig &)> &adjust)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for the test service");
    ServiceConfig config;
    config.dataDir = m_dir.path();
    config.port = 0;
    config.secret = QByteArrayLiteral("test-signing-key-test-signing-key!!");
    // Few rounds keep sign-ups fast in tests; the stored hash names its own count.
    config.passwordIterations = 1000;
    // libsodium's least Argon2id cost, for the same reason.
    config.pinHashCost = pin::Cost{1, 8 * 1024};
    if (TestDatabase::available()) {
        m_database = std::make_unique<TestDatabase>();
        config.database = m_database->connection();
    }
    if (adjust)
        adjust(config);
    m_service = std::make_unique<Service>(config);
    if (m_service->listen() == 0)
        throw std::runtime_error("the test service could not listen on loopback");
}

TestService::~TestService() { m_service.reset(); }

QString TestService::lastCodeIn(const QString &dataDir, const QString &phone)
{
    QFile file(QDir(dataDir).filePath(SmsOutboxFile::fileName()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString code;
    // Goes on after a match so that the newest code wins. Lines without exactly three
    // tab-separated fields are skipped, such as the empty one after the last newline.
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 3 && QString::fromUtf8(parts.at(1)) == phone)
            code = QString::fromUtf8(parts.at(2));
    }
    return code;
}

} // namespace tendaro::service

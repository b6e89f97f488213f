#include "TestService.h"

#include "SmsGateway.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace tendaro::service {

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
    if (adjust)
        adjust(config);
    m_service = std::make_unique<Service>(config);
    if (m_service->listen() == 0)
        throw std::runtime_error("the test service could not listen on loopback");
}

TestService::~TestService() = default;

} // namespace tendaro::service

namespace tendaro::service {

QString TestService::lastCodeFor(const QString &phone) const
{
    QFile file(QDir(m_dir.path()).filePath(SmsOutboxFile::fileName()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString code;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 3 && QString::fromUtf8(parts.at(1)) == phone)
            code = QString::fromUtf8(parts.at(2));
    }
    return code;
}

} // namespace tendaro::service

#include "SmsGateway.h"

#include "platform/Clock.h"

#include <QDir>
#include <QFile>

#include <mutex>

#include <stdexcept>

namespace tendaro::service {

SmsOutboxFile::SmsOutboxFile(const QString &dataDir)
    : m_path(QDir(dataDir).filePath(fileName()))
{
}

void SmsOutboxFile::sendCode(const QString &phone, const QString &code)
{
    // Requests on several threads may send at once; each line is written whole.
    static std::mutex writing;
    std::lock_guard guard(writing);
    QFile file(m_path);
    // Made readable by its owner only, from the start.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw std::runtime_error("could not write the SMS outbox in the data directory");
    const QString time = Clock::instance().nowUtc().toString(Qt::ISODateWithMs);
    file.write((time + QLatin1Char('\t') + phone + QLatin1Char('\t') + code + QLatin1Char('\n')).toUtf8());
}

} // namespace tendaro::service

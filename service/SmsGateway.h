#pragma once

#include <QString>

namespace tendaro::service {

// Sends verification codes to phones.
class SmsGateway
{
public:
    virtual ~SmsGateway() = default;
    virtual void sendCode(const QString &phone, const QString &code) = 0;
};

// The development gateway: appends each message to sms-outbox.log in the data
// folder, readable by its owner only, one line a message: the time, the phone
// and the code, separated by tabs.
class SmsOutboxFile : public SmsGateway
{
public:
    explicit SmsOutboxFile(const QString &dataDir);
    void sendCode(const QString &phone, const QString &code) override;

    static QString fileName() { return QStringLiteral("sms-outbox.log"); }

private:
    QString m_path;
};

} // namespace tendaro::service

#pragma once

#include "SecretStore.h"

#include <QString>

namespace tendaro {

// Secrets in a JSON file that only the user may read: the fallback where the
// system keychain is missing.
class FileSecretStore final : public SecretStore
{
public:
    explicit FileSecretStore(QString filePath);
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    std::optional<QString> readNow(const QString &key) const;
    void writeNow(const QString &key, const std::optional<QString> &value);

private:
    QString m_path;
};

// The system keychain (Windows Credential Manager, Secret Service, Keychain).
// When it is unavailable the store falls back to FileSecretStore for the rest
// of the run and says so once in the log.
class KeychainSecretStore final : public SecretStore
{
public:
    KeychainSecretStore(QString service, QString fallbackFilePath);
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    bool usesFallback() const { return m_fallbackActive; }

private:
    void switchToFallback(const QString &reason);

    QString m_service;
    FileSecretStore m_fallback;
    bool m_fallbackActive = false;
};

} // namespace tendaro

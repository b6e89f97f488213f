/*
 * Keeps secrets in the system keychain through QKeychain and moves to a JSON file once the
 * keychain proves unavailable. Each keychain operation builds a job, awaits it in runJob() and
 * judges the error. A missing backend sets m_fallbackActive, after which calls go straight to the
 * file for the life of the object. Because an earlier run may have used the file, reads also look
 * there when the keychain has no entry, and successful writes and removals clear the key from it.
 */
#include "KeychainSecretStore.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>

#include <qt6keychain/keychain.h>

#include <memory>
#include <stdexcept>

namespace tendaro {

Q_LOGGING_CATEGORY(lcSecrets, "tendaro.secrets")

namespace {

// A file that is missing, unreadable or not a JSON object gives an empty object, so the caller
// sees no keys.
QJsonObject readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// These errors make the store give up on the keychain for the rest of its life. OtherError is
// among them, so an unspecified failure also leads to the file.
bool backendMissing(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented
        || error == QKeychain::OtherError;
}

// Runs a keychain job to its end; the job deletes itself afterwards.
QCoro::Task<std::pair<QKeychain::Error, QString>> runJob(QKeychain::Job *job)
{
    // The error and the text are read after finished(), so the job must outlive that signal. The
    // owner calls deleteLater() when the coroutine ends, also when it ends by an exception.
    job->setAutoDelete(false);
    std::unique_ptr<QKeychain::Job, void (*)(QKeychain::Job *)> owner(job, [](QKeychain::Job *j) { j->deleteLater(); });
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    QString text;
    if (auto *reader = qobject_cast<QKeychain::ReadPasswordJob *>(job))
        text = reader->textData();
    // The text has two meanings: the secret (empty for write and delete jobs) on success, the
    // error message otherwise. Callers must check the error before they log or return it.
    co_return std::make_pair(job->error(), job->error() == QKeychain::NoError ? text : job->errorString());
}

} // namespace

FileSecretStore::FileSecretStore(QString filePath) : m_path(std::move(filePath)) {}

std::optional<QString> FileSecretStore::readNow(const QString &key) const
{
    const QJsonValue value = readFile(m_path).value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Rewrites the whole file with one key changed; an empty optional removes the key. Removing a key
// that is not there returns early, so no file or directory is created for it.
void FileSecretStore::writeNow(const QString &key, const std::optional<QString> &value)
{
    QJsonObject all = readFile(m_path);
    if (value)
        all.insert(key, *value);
    else if (all.contains(key))
        all.remove(key);
    else
        return;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed write
    // leaves the previous secrets in place.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("the secret file cannot be written");
    // Owner-only before any secret is in it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(all).toJson(QJsonDocument::Compact));
    if (!file.commit())
        throw std::runtime_error("the secret file cannot be written");
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QCoro::Task<std::optional<QString>> FileSecretStore::read(QString key) { co_return readNow(key); }

// The arguments are taken by value so that the coroutine owns them. An exception from writeNow()
// reaches the caller when it awaits the task.
QCoro::Task<> FileSecretStore::write(QString key, QString value)
{
    writeNow(key, value);
    co_return;
}

QCoro::Task<> FileSecretStore::remove(QString key)
{
    writeNow(key, std::nullopt);
    co_return;
}

KeychainSecretStore::KeychainSecretStore(QString service, QString fallbackFilePath)
    : m_service(std::move(service)), m_fallback(std::move(fallbackFilePath))
{
}

void KeychainSecretStore::switchToFallback(const QString &reason)
{
    // Several operations can be waiting on the keychain at once and each may end up here; only the
    // first one logs.
    if (m_fallbackActive)
        return;
    m_fallbackActive = true;
    qCWarning(lcSecrets).noquote() << "the system keychain is unavailable (" + reason
            + "); session tokens are kept in a file only this user can read";
}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key)
{
    if (!m_fallbackActive) {
        auto *job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(key);
        const std::pair<QKeychain::Error, QString> outcome = co_await runJob(job);
        const QKeychain::Error error = outcome.first;
        const QString text = outcome.second;
        if (error == QKeychain::NoError)
            co_return text;
        if (error == QKeychain::EntryNotFound)
            co_return m_fallback.readNow(key); // kept there by an earlier run without a keychain
        // Other errors, such as denied access, read as no value and leave the store on the
        // keychain.
        if (!backendMissing(error))
            co_return std::nullopt;
        switchToFallback(text);
    }
    co_return m_fallback.readNow(key);
}

QCoro::Task<> KeychainSecretStore::write(QString key, QString value)
{
    if (!m_fallbackActive) {
        auto *job = new QKeychain::WritePasswordJob(m_service);
        job->setKey(key);
        job->setTextData(value);
        const std::pair<QKeychain::Error, QString> outcome = co_await runJob(job);
        const QKeychain::Error error = outcome.first;
        const QString text = outcome.second;
        if (error == QKeychain::NoError) {
            m_fallback.writeNow(key, std::nullopt); // never leave an older copy in the file
            co_return;
        }
        if (!backendMissing(error))
            throw std::runtime_error(text.toStdString());
        // Control then falls through to the file write below, so the value that the keychain could
        // not take is still kept.
        switchToFallback(text);
    }
    m_fallback.writeNow(key, value);
}

QCoro::Task<> KeychainSecretStore::remove(QString key)
{
    if (!m_fallbackActive) {
        auto *job = new QKeychain::DeletePasswordJob(m_service);
        job->setKey(key);
        const std::pair<QKeychain::Error, QString> outcome = co_await runJob(job);
        const QKeychain::Error error = outcome.first;
        const QString text = outcome.second;
        if (error != QKeychain::NoError && error != QKeychain::EntryNotFound && backendMissing(error))
            switchToFallback(text);
    }
    // Runs whatever the keychain answered: a copy left in the file would come back from read()
    // once the keychain reports the entry as not found.
    m_fallback.writeNow(key, std::nullopt);
}

} // namespace tendaro

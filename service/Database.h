#pragma once

#include "platform/SqlBridge.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace tendaro::service {

// The service's one SQLite file (WAL) and its schema.
class Database
{
public:
    explicit Database(const QString &dataDir);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    SqlExecuteResult exec(const QString &sql, const QVariantList &params = {});
    QList<QVariantMap> rows(const QString &sql, const QVariantList &params = {});
    std::optional<QVariantMap> row(const QString &sql, const QVariantList &params = {});
    QVariant value(const QString &sql, const QVariantList &params = {});
    qint64 count(const QString &sql, const QVariantList &params = {});

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // A number that grows with every change; sync cursors are made of it.
    qint64 nextVersion();
    qint64 currentVersion();

    QString filePath() const;

private:
    void createSchema();

    SqlBridge m_bridge;
    QString m_address;
    bool m_inTransaction = false;
};

// Runs the body in one transaction; anything thrown rolls it back.
template<typename F>
auto inTransaction(Database &db, F &&body)
{
    db.begin();
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            db.commit();
        } else {
            auto result = body();
            db.commit();
            return result;
        }
    } catch (...) {
        db.rollback();
        throw;
    }
}

} // namespace tendaro::service

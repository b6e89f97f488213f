#pragma once

// A shop of many products on the reference service, run as its own process
// on loopback, so that a benchmark's own figures are the terminal's alone.

#include "DemoSeed.h"
#include "ServiceCore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tendaro::bench {

inline const QString kShopPassword = QStringLiteral("bench-pass-1");

inline QString barcodeOf(int i) { return QStringLiteral("7%1").arg(i, 12, 10, QLatin1Char('0')); }

// The demo shop (owner service::kDemoPhone, kShopPassword) and `count` more
// products, one version each, as the service's own writes leave them.
// Gives the business's id.
inline QString seedShop(const QString &dataDir, int count)
{
    static const QStringList categories{"Groceries", "Dairy", "Household", "Beverages", "Personal care", "Snacks"};
    QString business;
    {
        service::ServiceConfig config;
        config.dataDir = dataDir;
        service::ServiceCore core(config);
        service::seedDemo(core, kShopPassword);
        auto &db = core.db;
        business = db.value(QStringLiteral("SELECT id FROM businesses ORDER BY created_at LIMIT 1")).toString();
        const QString stamp = QStringLiteral("2026-01-01T00:00:00.000Z");
        db.begin();
        for (int i = 0; i < count; ++i) {
            const QString id = core.newId();
            db.exec(QStringLiteral("INSERT INTO products (id, business_id, client_local_id, name, description, price_cents, "
                                   "cost_cents, stock_qty, min_stock_level, unit, barcode, sku, version, created_at, updated_at) "
                                   "VALUES ($1, $2, $1, $3, $4, $5, $6, 500, 5, 'pcs', $7, $8, $9, $10, $10)"),
                    {id, business, QStringLiteral("Bench product %1 %2").arg(i).arg(categories[i % categories.size()]),
                     QStringLiteral("A shelf item"), 100 + i % 5000, 50 + i % 2500, barcodeOf(i), QStringLiteral("B-%1").arg(i),
                     db.nextVersion(), stamp});
        }
        db.commit();
    }
#if defined(__GLIBC__)
    malloc_trim(0); // what the seeding used is not the terminal's
#endif
    return business;
}

// tendaro-service over the data folder on a free loopback port, stopped with this object.
class ServiceProcess
{
public:
    bool start(const QString &dataDir)
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(QStringLiteral(TENDARO_SERVICE_PROGRAM),
                        {QStringLiteral("--data"), dataDir, QStringLiteral("--port"), QString::number(m_port)});
        if (!m_process.waitForStarted(10000))
            return false;
        // Listening once a connection is taken.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(500))
                return true;
            QEventLoop pause;
            QTimer::singleShot(100, &pause, &QEventLoop::quit);
            pause.exec();
        }
        return false;
    }
    ~ServiceProcess()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }

    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(m_port)); }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// This process's memory figure from /proc/self/status in MB ("VmRSS:",
// "VmHWM:"); 0 where the system does not say.
inline double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// The resident memory once the heap's free pages are given back (glibc
// only; elsewhere as it stands).
inline double residentAfterTrim()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    return statusMb("VmRSS:");
}

// Lowers the recorded peak to the current figure, so that a peak read later
// is of what came after (Linux 4.0 and later; nothing elsewhere).
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace tendaro::bench

#include "platform/KeychainSecretStore.h"
#include "support/RunTask.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using tendaro::testing::run;

class tst_SecretStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileStoreIsOwnerOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("local/secrets.json"));
        FileSecretStore store(path);
        run(store.write(QStringLiteral("authToken"), QStringLiteral("a.b.c")));
        run(store.write(QStringLiteral("refreshToken"), QStringLiteral("r")));
        QCOMPARE(run(store.read(QStringLiteral("authToken"))), std::optional<QString>(QStringLiteral("a.b.c")));
        run(store.remove(QStringLiteral("authToken")));
        QVERIFY(!run(store.read(QStringLiteral("authToken"))).has_value());
        QCOMPARE(run(store.read(QStringLiteral("refreshToken"))), std::optional<QString>(QStringLiteral("r")));
#if !defined(Q_OS_WIN)
        const auto permissions = QFile::permissions(path);
        QVERIFY(permissions.testFlag(QFileDevice::ReadOwner));
        QVERIFY(!permissions.testFlag(QFileDevice::ReadGroup));
        QVERIFY(!permissions.testFlag(QFileDevice::ReadOther));
#endif
    }

    void keychainRoundTripsWhateverTheBackend()
    {
        // With a system keychain the values live there; without one (as on CI)
        // the store falls back to the owner-only file. Either way they round-trip.
        QTemporaryDir dir;
        const QString service = QStringLiteral("ke.co.tendaro.terminal.test-%1").arg(QCoreApplication::applicationPid());
        KeychainSecretStore store(service, dir.filePath(QStringLiteral("secrets.json")));
        run(store.write(QStringLiteral("authToken"), QStringLiteral("tok")));
        QCOMPARE(run(store.read(QStringLiteral("authToken"))), std::optional<QString>(QStringLiteral("tok")));
        run(store.remove(QStringLiteral("authToken")));
        QVERIFY(!run(store.read(QStringLiteral("authToken"))).has_value());
    }
};

QTEST_GUILESS_MAIN(tst_SecretStore)
#include "tst_SecretStore.moc"

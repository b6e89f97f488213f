#include "Crypto.h"
#include "DemoSeed.h"
#include "LegalDocuments.h"
#include "Service.h"
#include "ServiceConfig.h"
#include "ServiceCore.h"
#include "SqlConnection.h"
#include "mpesa/MpesaRoutes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace tendaro::service;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tendaro-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tendaro reference service: the REST API the terminal talks to."));
    parser.addHelpOption();
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Data folder (SQLite database, key, SMS outbox)."),
                                        QStringLiteral("DIR"), QStringLiteral("tendaro-service-data"));
    const QCommandLineOption databaseOption(QStringLiteral("database"),
                                            QStringLiteral("PostgreSQL instead of SQLite: a libpq connection string or URI "
                                                           "(postgresql://USER@HOST:PORT/DB); the password comes from PGPASSWORD or ~/.pgpass."),
                                            QStringLiteral("CONNECTION"));
    const QCommandLineOption poolOption(QStringLiteral("pool"), QStringLiteral("PostgreSQL connections of this process (default 4)."),
                                        QStringLiteral("N"), QStringLiteral("4"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port; 0 picks a free one."), QStringLiteral("N"),
                                        QStringLiteral("8080"));
    const QCommandLineOption listenOption(QStringLiteral("listen"), QStringLiteral("Address to bind (default 127.0.0.1)."),
                                          QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption secretOption(QStringLiteral("secret"),
                                          QStringLiteral("Token signing key (else TENDARO_SERVICE_SECRET, else a key kept in the data folder)."),
                                          QStringLiteral("KEY"));
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("Seed a demo shop (owner 0712345678) when it is not there yet."));
    const QCommandLineOption demoPasswordOption(QStringLiteral("demo-password"),
                                                QStringLiteral("Password of the demo owner (else TENDARO_DEMO_PASSWORD, else a printed default)."),
                                                QStringLiteral("PASSWORD"));
    const QCommandLineOption exposeCodesOption(QStringLiteral("dev-expose-codes"),
                                               QStringLiteral("Local development only: answer verification codes in the registration "
                                                              "and resend answers."));
    const QCommandLineOption etimsOption(QStringLiteral("etims"),
                                         QStringLiteral("KRA eTIMS: \"fake\" runs a fake KRA of our own on loopback for businesses "
                                                        "set to the fake environment (with --demo, both demo shops are)."),
                                         QStringLiteral("MODE"));
    const QCommandLineOption mpesaOption(QStringLiteral("mpesa"),
                                         QStringLiteral("M-Pesa: \"fake\" runs a fake Daraja of our own on loopback for businesses "
                                                        "set to use it (with --demo, the demo shops are); \"off\" (default) runs none."),
                                         QStringLiteral("MODE"), QStringLiteral("off"));
    const QCommandLineOption publishOption(QStringLiteral("publish-legal"),
                                           QStringLiteral("Publish a new version of a legal document (terms or privacy) from --legal-file, then exit."),
                                           QStringLiteral("KIND"));
    const QCommandLineOption fileOption(QStringLiteral("legal-file"), QStringLiteral("Markdown text of the new version."), QStringLiteral("PATH"));
    const QCommandLineOption summaryOption(QStringLiteral("legal-summary"), QStringLiteral("What changed, shown to users."), QStringLiteral("TEXT"));
    const QCommandLineOption effectiveOption(QStringLiteral("legal-effective"), QStringLiteral("Effective date, YYYY-MM-DD (default today)."),
                                             QStringLiteral("DATE"));
    const QCommandLineOption optionalOption(QStringLiteral("legal-no-acceptance"), QStringLiteral("Publish without asking users to accept again."));
    parser.addOptions({dataOption, databaseOption, poolOption, portOption, listenOption, secretOption, demoOption, demoPasswordOption, exposeCodesOption,
                       etimsOption, mpesaOption, publishOption, fileOption, summaryOption, effectiveOption, optionalOption});
    parser.process(app);

    ServiceConfig config;
    config.dataDir = QDir(parser.value(dataOption)).absolutePath();
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "tendaro-service: --port must be a number from 0 to 65535\n");
        return 2;
    }
    config.port = quint16(port);
    config.listenAddress = QHostAddress(parser.value(listenOption));
    if (config.listenAddress.isNull()) {
        std::fprintf(stderr, "tendaro-service: --listen must be an IP address\n");
        return 2;
    }
    config.secret = parser.isSet(secretOption) ? parser.value(secretOption).toUtf8() : qgetenv("TENDARO_SERVICE_SECRET");
    config.exposeCodes = parser.isSet(exposeCodesOption);
    const QString mpesaMode = parser.value(mpesaOption);
    if (mpesaMode != QLatin1String("fake") && mpesaMode != QLatin1String("off")) {
        std::fprintf(stderr, "tendaro-service: --mpesa must be fake or off\n");
        return 2;
    }
    config.mpesaFake = mpesaMode == QLatin1String("fake");
    config.database = parser.value(databaseOption).trimmed();
    if (parser.isSet(databaseOption)) {
        QString problem;
        if (config.database.isEmpty())
            problem = QStringLiteral("--database needs a connection string");
        else if (PgConnection::namesPassword(config.database, &problem))
            problem = QStringLiteral("--database must not carry the password (anyone can read a command line): "
                                     "put it in PGPASSWORD or a .pgpass file");
        else if (!problem.isEmpty())
            problem = QStringLiteral("--database is not a connection string: ") + problem;
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "tendaro-service: %s\n", qPrintable(problem));
            return 2;
        }
    }
    bool poolOk = false;
    config.poolSize = parser.value(poolOption).toInt(&poolOk);
    if (!poolOk || config.poolSize < 1 || config.poolSize > 64) {
        std::fprintf(stderr, "tendaro-service: --pool must be a number from 1 to 64\n");
        return 2;
    }
    if (parser.isSet(etimsOption)) {
        const QString mode = parser.value(etimsOption).trimmed().toLower();
        if (mode != QLatin1String("fake") && mode != QLatin1String("off")) {
            std::fprintf(stderr, "tendaro-service: --etims must be fake or off\n");
            return 2;
        }
        config.etimsFake = mode == QLatin1String("fake");
    }
    QDir().mkpath(config.dataDir);

    if (parser.isSet(publishOption)) {
        QFile file(parser.value(fileOption));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "tendaro-service: --publish-legal needs a readable --legal-file\n");
            return 2;
        }
        try {
            // Publishing signs nothing.
            if (config.secret.isEmpty() && !config.database.isEmpty())
                config.secret = crypto::randomBytes(32);
            ServiceCore core(config);
            ensureLegalDocuments(core);
            const int version = publishLegalDocument(core, parser.value(publishOption), QString::fromUtf8(file.readAll()),
                                                     parser.value(summaryOption), parser.value(effectiveOption),
                                                     !parser.isSet(optionalOption));
            std::printf("published %s version %d\n", qPrintable(parser.value(publishOption)), version);
            return 0;
        } catch (const std::exception &error) {
            std::fprintf(stderr, "tendaro-service: %s\n", error.what());
            return 2;
        }
    }

    if (config.exposeCodes)
        std::fprintf(stderr, "tendaro-service: WARNING: --dev-expose-codes is on: verification codes are sent back in the answers, "
                             "so anyone can verify any phone. Use it for local development only.\n");
    std::unique_ptr<Service> started;
    try {
        started = std::make_unique<Service>(config);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "tendaro-service: %s\n", error.what());
        return 1;
    }
    Service &service = *started;
    QString demoNote;
    if (parser.isSet(demoOption)) {
        // The default is for local demos only; a chosen password is never printed.
        QString password = parser.value(demoPasswordOption);
        if (password.isEmpty())
            password = qEnvironmentVariable("TENDARO_DEMO_PASSWORD");
        const bool chosen = !password.isEmpty();
        if (!chosen)
            password = QStringLiteral("tendaro-demo");
        const bool seeded = seedDemo(service.core(), password);
        if (config.etimsFake)
            seedDemoEtims(service.core());
        mpesa::seedDemoSettings(service.core());
        demoNote = QStringLiteral("demo owner: %1, password %2%3")
                       .arg(kDemoPhone, chosen ? QStringLiteral("as given") : password,
                            seeded ? QString() : QStringLiteral(" (shop already seeded; the first password stands)"));
    }
    if (service.listen() == 0) {
        std::fprintf(stderr, "tendaro-service: could not listen on %s port %u\n", qPrintable(config.listenAddress.toString()), port);
        return 1;
    }
    std::printf("listening on %s\n", qPrintable(service.baseUrl().toString()));
    if (config.etimsFake)
        std::printf("fake KRA at %s\n", qPrintable(service.core().etimsFakeUrl.toString()));
    if (!demoNote.isEmpty())
        std::printf("%s\n", qPrintable(demoNote));
    std::fflush(stdout);
    return app.exec();
}

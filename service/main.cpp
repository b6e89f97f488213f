#include "Service.h"
#include "ServiceConfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace tendaro::service;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tendaro-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tendaro reference service: the REST API the terminal talks to."));
    parser.addHelpOption();
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Data folder (database and key)."), QStringLiteral("DIR"),
                                        QStringLiteral("tendaro-service-data"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port; 0 picks a free one."), QStringLiteral("N"),
                                        QStringLiteral("8080"));
    const QCommandLineOption listenOption(QStringLiteral("listen"), QStringLiteral("Address to bind (default 127.0.0.1)."),
                                          QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption secretOption(QStringLiteral("secret"),
                                          QStringLiteral("Token signing key (else TENDARO_SERVICE_SECRET, else a key kept in the data folder)."),
                                          QStringLiteral("KEY"));
    parser.addOptions({dataOption, portOption, listenOption, secretOption});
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
    QDir().mkpath(config.dataDir);

    Service service(config);
    if (service.listen() == 0) {
        std::fprintf(stderr, "tendaro-service: could not listen on %s port %u\n", qPrintable(config.listenAddress.toString()), port);
        return 1;
    }
    std::printf("listening on %s\n", qPrintable(service.baseUrl().toString()));
    std::fflush(stdout);
    return app.exec();
}

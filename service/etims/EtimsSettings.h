#pragma once

#include "EtimsDocument.h"

#include "../GatewayEnvironment.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tendaro::service {
class Database;
}

namespace tendaro::service::etims {

// Where the business's requests go.
using Environment = GatewayEnvironment;

// A business's eTIMS settings, kept on the service only. The communication
// key KRA hands out at initialisation is sealed at rest and never sent to a
// till or written to a log.
struct Settings
{
    QString businessId;
    Environment environment = Environment::Off;
    QString tin; // the business's KRA PIN
    QString branchId = QStringLiteral("00");
    QString deviceSerial;
    QString baseUrl; // empty: the environment's own address
    QString pendingText; // printed on a receipt until its invoice is signed; empty: the till's words
    QString communicationKey; // cmcKey; empty until initialised
    QString controlUnitId; // sdcId
    QString initialisedAt;
    QString lastTestAt;
    bool lastTestOk = false;
    QString lastTestCode;
    QString lastTestMessage;

    bool enabled() const { return environment != Environment::Off; }
    Branch branch() const { return Branch{tin, branchId}; }
    // What a till and the owner may see: everything but the key.
    QJsonObject publicJson() const;
};

// The key that seals communication keys, derived from the service's own
// signing key: a database copied without the service's secret opens none.
QByteArray sealingKey(const QByteArray &signingKey);
// AES-256-GCM, as "v1:<nonce>:<cipher+tag>" in base64; empty stays empty.
QString seal(const QByteArray &key, const QString &secret);
// Empty when the text was not sealed with this key.
std::optional<QString> unseal(const QByteArray &key, const QString &sealed);

// The business's settings; the defaults (off) when it has none.
Settings loadSettings(Database &db, const QByteArray &sealKey, const QString &businessId);
void saveSettings(Database &db, const QByteArray &sealKey, const Settings &settings);
// Every business whose invoices are sent somewhere.
QList<Settings> enabledSettings(Database &db, const QByteArray &sealKey);

struct KraAnswer;

// The selectInitOsdcInfo body: PIN, branch, device serial.
QJsonObject initialisationBody(const Settings &settings);
// Takes the communication key and control-unit id from KRA's answer to it;
// false when the answer holds none. `lastInvoiceNumber` gets the last sale
// invoice number KRA knows of the device (lastSaleInvcNo), 0 when none.
bool applyInitialisation(Settings &settings, const KraAnswer &answer, qint64 *lastInvoiceNumber = nullptr);

// Where the business's requests go: the fake's loopback address for Fake
// (empty when this service runs no fake), the setting's address or KRA's own
// for Sandbox and Production.
QUrl baseUrlOf(const Settings &settings, const QUrl &fakeUrl);

} // namespace tendaro::service::etims

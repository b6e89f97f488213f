#pragma once

#include "DarajaFormat.h"

#include "../GatewayEnvironment.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tendaro::service {
class Database;
}

namespace tendaro::service::mpesa {

// Where the business's requests go.
using Environment = GatewayEnvironment;

// A business's M-Pesa settings, kept on the service only. The passkey, the
// consumer key and secret and the callback path secret are sealed at rest and
// never sent to a till, an owner or a log.
struct Settings
{
    QString businessId;
    Environment environment = Environment::Off;
    QString shortCode; // BusinessShortCode: the paybill, or the store number of a till
    ShortCodeKind kind = ShortCodeKind::Till;
    QString partyB; // the till number; empty: the short code
    QString passkey;
    QString consumerKey;
    QString consumerSecret;
    QString callbackSecret; // the unguessable part of the callback addresses
    QString baseUrl; // empty: the environment's own address
    QString callbackBaseUrl; // this service's public address (…/api/v1); empty: its own for the fake
    QString c2bRegisteredAt;
    QString c2bProblem; // why the last URL registration failed, for the owner

    bool enabled() const { return environment != Environment::Off; }
    QString receiver() const { return partyB.isEmpty() ? shortCode : partyB; }
    // Whether a payment request can be made with what is set.
    bool complete() const;
    // What the owner may see: everything but the secrets, which show as has_… flags.
    QJsonObject publicJson() const;
};

// The key that seals the secrets, derived from the service's own signing key:
// a database copied without the service's secret opens none.
QByteArray sealingKey(const QByteArray &signingKey);

// The business's settings; the defaults (off) when it has none.
Settings loadSettings(Database &db, const QByteArray &sealKey, const QString &businessId);
// Gives the settings a callback secret when they have none, then stores them.
void saveSettings(Database &db, const QByteArray &sealKey, Settings &settings);
// The business whose callback secret this is, compared in constant time; nothing for any other text.
std::optional<Settings> settingsForCallbackSecret(Database &db, const QByteArray &sealKey, const QString &secret);
// Every business whose requests go to the fake.
QList<Settings> fakeSettings(Database &db, const QByteArray &sealKey);

// Where the business's requests go: the fake's loopback address for Fake
// (empty when this service runs none), the setting's or Daraja's own for the others.
QUrl baseUrlOf(const Settings &settings, const QUrl &fakeUrl);
// The address Daraja posts one kind of callback to ("stk", "c2b/validation",
// "c2b/confirmation"); empty when the service's public address is not known.
QString callbackUrl(const Settings &settings, const QUrl &selfUrl, const QString &kind);

} // namespace tendaro::service::mpesa

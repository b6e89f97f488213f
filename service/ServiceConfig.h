#pragma once

#include "PinHash.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

namespace tendaro::service {

struct ServiceConfig
{
    // The SQLite file lives here, and the development SMS outbox.
    QString dataDir;
    // A PostgreSQL connection string (libpq); empty means SQLite in dataDir.
    QString database;
    // PostgreSQL connections, and so requests served at once, per process.
    int poolSize = 4;
    QHostAddress listenAddress = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 0;

    // Token signing key; when empty it is read from (or created in) the data
    // directory. On PostgreSQL it must be given: every process signs with it.
    QByteArray secret;

    bool demo = false;
    QString demoPassword;

    // PBKDF2 rounds for new password hashes; stored hashes carry their own count.
    int passwordIterations = 310000;
    // Argon2id cost of new PIN hashes; each stored hash names its own.
    pin::Cost pinHashCost;

    int accessTokenSeconds = 15 * 60;
    int refreshTokenDays = 30;
    // How long a replaced refresh token still works, so that two requests of one
    // till refreshing at once, or a lost refresh answer, do not sign it out.
    int refreshGraceSeconds = 60;

    int otpResendSeconds = 60;
    int otpLifetimeSeconds = 10 * 60;
    int otpMaxAttempts = 5;
    // For local development only: the registration and resend answers carry
    // the verification code. Off, the code goes only through the SMS gateway.
    bool exposeCodes = false;

    qint64 maxJsonBytes = 1024 * 1024;
    qint64 maxUploadBytes = 8 * 1024 * 1024;
    // The request line and headers together.
    qint64 maxHeaderBytes = 16 * 1024;
    int maxConnections = 128;
    // Idle and stalled connections are closed after this long.
    int idleTimeoutSeconds = 30;

    // KRA eTIMS: run a fake KRA of our own on loopback, for businesses whose
    // environment is "fake" (demos and tests; never a real gateway).
    bool etimsFake = false;
    // How often the invoice outbox looks for work besides being woken.
    int etimsPollMilliseconds = 2000;
    // How long one process keeps a branch's sending to itself unless it renews.
    int etimsLeaseSeconds = 30;
    // One request to KRA that takes longer counts as unanswered.
    int etimsTimeoutMilliseconds = 15000;

    // M-Pesa: run a fake Daraja of our own on loopback, for businesses whose
    // environment is "fake" (demos and tests; never a real gateway).
    bool mpesaFake = false;
    // How long a payment request waits for its callback before the service
    // asks Daraja for its state (once, unless the cashier checks again).
    int mpesaQuerySeconds = 30;
    // One request to Daraja that takes longer counts as unanswered.
    int mpesaTimeoutMilliseconds = 15000;
};

} // namespace tendaro::service

#pragma once

#include "EtimsStatus.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace tendaro {

// A business's eTIMS settings as the service shows them to its owner: where
// its invoices go and as whom, never KRA's communication key, which stays
// on the service.
struct EtimsSetup
{
    QString environment = QStringLiteral("off"); // "off", "fake", "sandbox" or "production"
    QString tax_pin;
    QString branch_id = QStringLiteral("00");
    QString device_serial;
    QString base_url; // empty: the environment's own address
    QString pending_text; // what a receipt says until KRA signs; empty: the till's words
    bool initialised = false;
    QString control_unit_id;
    QString last_test_at;
    bool last_test_ok = false;
    QString last_test_code;
    QString last_test_message;

    static EtimsSetup fromJson(const QJsonValue &source);
    // The body of a save: the fields a person sets.
    QJsonObject toInput() const;

    bool operator==(const EtimsSetup &) const = default;
};

// The service's answer to "Test connection".
struct EtimsTestResult
{
    bool ok = false;
    QString code;
    QString message;
    QString control_unit_id;

    static EtimsTestResult fromJson(const QJsonValue &source);
};

// A sale or credit note KRA refused, as the till keeps it.
struct EtimsRefusal
{
    QString kind; // "sale" or "credit_note"
    QString id; // the service's id of the document; empty until synced
    QString client_local_id;
    QString receipt_number;
    QString created_at;
    EtimsStatus etims;
};

// What the till knows of its business's invoices with KRA.
struct EtimsSummary
{
    int waiting = 0;
    int refused = 0;
    QList<EtimsRefusal> refusals; // newest first
};

} // namespace tendaro

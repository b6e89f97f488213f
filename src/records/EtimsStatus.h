#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QString>

namespace tendaro {

// Where KRA's electronic tax invoice of a sale or credit note stands, as the
// service last said. The service does the talking to KRA; a till only shows
// and prints what came back in the pull. Empty state: the service said
// nothing (eTIMS off, a peer that knows none, or not synced yet).
struct EtimsStatus
{
    Q_GADGET
    Q_PROPERTY(QString state MEMBER state)
    Q_PROPERTY(qint64 invoice_number MEMBER invoice_number)
    Q_PROPERTY(QString control_unit_id MEMBER control_unit_id)
    Q_PROPERTY(qint64 receipt_number MEMBER receipt_number)
    Q_PROPERTY(qint64 total_receipt_number MEMBER total_receipt_number)
    Q_PROPERTY(QString internal_data MEMBER internal_data)
    Q_PROPERTY(QString signature MEMBER signature)
    Q_PROPERTY(QString signed_at MEMBER signed_at)
    Q_PROPERTY(QString verification_url MEMBER verification_url)
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString message MEMBER message)

public:
    QString state = {}; // "", "waiting", "signed" or "refused"
    qint64 invoice_number = 0; // our invoice number with KRA, once numbered
    QString control_unit_id = {}; // KRA's sdcId
    qint64 receipt_number = 0; // KRA's curRcptNo
    qint64 total_receipt_number = 0; // KRA's totRcptNo
    QString internal_data = {}; // intrlData
    QString signature = {}; // rcptSign
    QString signed_at = {}; // when the control unit signed, ISO 8601 UTC
    QString verification_url = {}; // what the receipt's QR code holds
    QString code = {}; // KRA's result code of a refusal
    QString message = {}; // KRA's words of a refusal

    static constexpr const char *kWaiting = "waiting";
    static constexpr const char *kSigned = "signed";
    static constexpr const char *kRefused = "refused";

    bool isEmpty() const { return state.isEmpty(); }
    bool isSigned() const { return state == QLatin1String(kSigned); }
    bool isRefused() const { return state == QLatin1String(kRefused); }
    bool isWaiting() const { return state == QLatin1String(kWaiting); }

    // From the "etims" object the service puts on a sale or credit note;
    // anything but an object (or an unknown state) gives the empty status.
    static EtimsStatus fromJson(const QJsonValue &source);
    // Only the fields that are set.
    QJsonObject toJson() const;

    bool operator==(const EtimsStatus &) const = default;
};

} // namespace tendaro

Q_DECLARE_METATYPE(tendaro::EtimsStatus)

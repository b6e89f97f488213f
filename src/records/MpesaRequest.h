#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace tendaro {

// A payment request sent to a customer's phone through the service, as it
// last answered. state: "pending", "paid", "cancelled", "failed" or
// "no_answer".
struct MpesaRequest
{
    QString id;
    QString sale;
    QString phone;
    QString amount;
    QString state;
    std::optional<int> result_code;
    QString result_text;
    QString receipt_number; // empty until M-Pesa's callback gives it
    QString paid_amount;
    bool amount_differs = false;
    QString checkout_request_id;

    static MpesaRequest fromJson(const QJsonValue &source);
    bool finished() const
    {
        return state == QLatin1String("paid") || state == QLatin1String("cancelled")
            || state == QLatin1String("failed");
    }
};

// A payment to the shop's own number that the service heard of.
struct MpesaPayment
{
    QString trans_id;
    QString amount;
    QString phone; // masked by M-Pesa or the service: 254712***678
    QString first_name;
    QString bill_ref;
    QString trans_time; // yyyyMMddHHmmss, Nairobi time, as M-Pesa gives it
    QString received_at;
    bool claimed = false;
    QString claimed_by_sale;

    static MpesaPayment fromJson(const QJsonValue &source);
};

} // namespace tendaro

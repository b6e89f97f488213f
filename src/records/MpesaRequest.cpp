#include "MpesaRequest.h"

#include "RecordFields.h"

#include <QJsonObject>

namespace tendaro {

using namespace detail;

MpesaRequest MpesaRequest::fromJson(const QJsonValue &source)
{
    const QJsonObject object = source.toObject();
    MpesaRequest request;
    request.id = text(object, "id");
    request.sale = text(object, "sale");
    request.phone = text(object, "phone");
    request.amount = text(object, "amount");
    request.state = text(object, "state");
    const QJsonValue code = object.value(QLatin1String("result_code"));
    if (code.isDouble())
        request.result_code = code.toInt();
    else if (code.isString() && !code.toString().isEmpty())
        request.result_code = code.toString().toInt();
    request.result_text = text(object, "result_text");
    request.receipt_number = text(object, "receipt_number");
    request.paid_amount = text(object, "paid_amount");
    request.amount_differs = object.value(QLatin1String("amount_differs")).toBool();
    request.checkout_request_id = text(object, "checkout_request_id");
    return request;
}

MpesaPayment MpesaPayment::fromJson(const QJsonValue &source)
{
    const QJsonObject object = source.toObject();
    MpesaPayment payment;
    payment.trans_id = text(object, "trans_id");
    payment.amount = text(object, "amount");
    payment.phone = text(object, "phone");
    payment.first_name = text(object, "first_name");
    payment.bill_ref = text(object, "bill_ref");
    payment.trans_time = text(object, "trans_time");
    payment.received_at = text(object, "received_at");
    payment.claimed = object.value(QLatin1String("claimed")).toBool();
    payment.claimed_by_sale = text(object, "claimed_by_sale");
    return payment;
}

} // namespace tendaro

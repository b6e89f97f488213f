#include "EtimsStatus.h"

namespace tendaro {

namespace {

qint64 whole(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isDouble())
        return qint64(value.toDouble());
    if (value.isString())
        return value.toString().toLongLong();
    return 0;
}

} // namespace

EtimsStatus EtimsStatus::fromJson(const QJsonValue &source)
{
    EtimsStatus status;
    if (!source.isObject())
        return status;
    const QJsonObject object = source.toObject();
    const QString state = object.value(QLatin1String("state")).toString();
    if (state != QLatin1String(kWaiting) && state != QLatin1String(kSigned) && state != QLatin1String(kRefused))
        return status;
    const auto text = [&object](const char *key) { return object.value(QLatin1String(key)).toString(); };
    status.state = state;
    status.invoice_number = whole(object, "invoice_number");
    status.control_unit_id = text("control_unit_id");
    status.receipt_number = whole(object, "receipt_number");
    status.total_receipt_number = whole(object, "total_receipt_number");
    status.internal_data = text("internal_data");
    status.signature = text("signature");
    status.signed_at = text("signed_at");
    status.verification_url = text("verification_url");
    status.code = text("code");
    status.message = text("message");
    return status;
}

QJsonObject EtimsStatus::toJson() const
{
    QJsonObject object;
    if (state.isEmpty())
        return object;
    object.insert(QStringLiteral("state"), state);
    const auto put = [&object](const char *key, const QString &value) {
        if (!value.isEmpty())
            object.insert(QLatin1String(key), value);
    };
    const auto putNumber = [&object](const char *key, qint64 value) {
        if (value != 0)
            object.insert(QLatin1String(key), double(value));
    };
    putNumber("invoice_number", invoice_number);
    put("control_unit_id", control_unit_id);
    putNumber("receipt_number", receipt_number);
    putNumber("total_receipt_number", total_receipt_number);
    put("internal_data", internal_data);
    put("signature", signature);
    put("signed_at", signed_at);
    put("verification_url", verification_url);
    put("code", code);
    put("message", message);
    return object;
}

} // namespace tendaro

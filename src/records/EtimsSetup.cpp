#include "EtimsSetup.h"

#include "Conversions.h"

namespace tendaro {

namespace {

QString textOf(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

} // namespace

EtimsSetup EtimsSetup::fromJson(const QJsonValue &source)
{
    const QJsonObject object = unwrapData(source).toObject();
    EtimsSetup setup;
    const QString environment = textOf(object, "environment");
    if (!environment.isEmpty())
        setup.environment = environment;
    setup.tax_pin = textOf(object, "tax_pin");
    const QString branch = textOf(object, "branch_id");
    if (!branch.isEmpty())
        setup.branch_id = branch;
    setup.device_serial = textOf(object, "device_serial");
    setup.base_url = textOf(object, "base_url");
    setup.pending_text = textOf(object, "pending_text");
    setup.initialised = object.value(QLatin1String("initialised")).toBool();
    setup.control_unit_id = textOf(object, "control_unit_id");
    setup.last_test_at = textOf(object, "last_test_at");
    setup.last_test_ok = object.value(QLatin1String("last_test_ok")).toBool();
    setup.last_test_code = textOf(object, "last_test_code");
    setup.last_test_message = textOf(object, "last_test_message");
    return setup;
}

QJsonObject EtimsSetup::toInput() const
{
    return {{QStringLiteral("environment"), environment}, {QStringLiteral("tax_pin"), tax_pin},
        {QStringLiteral("branch_id"), branch_id}, {QStringLiteral("device_serial"), device_serial},
        {QStringLiteral("base_url"), base_url}, {QStringLiteral("pending_text"), pending_text}};
}

EtimsTestResult EtimsTestResult::fromJson(const QJsonValue &source)
{
    const QJsonObject object = unwrapData(source).toObject();
    return {object.value(QLatin1String("ok")).toBool(), textOf(object, "code"), textOf(object, "message"),
        textOf(object, "control_unit_id")};
}

} // namespace tendaro

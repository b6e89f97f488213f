#include "EtimsLook.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace tendaro {

QVariantMap EtimsLook::toMap() const
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("brief"), brief}, {QStringLiteral("detail"), detail},
        {QStringLiteral("tone"), int(tone)}};
}

EtimsLook etimsLook(const EtimsStatus &status)
{
    if (status.isWaiting())
        return {QCoreApplication::translate("EtimsLook", "Waiting for KRA"),
            QCoreApplication::translate("EtimsLook", "Waiting", "KRA's invoice, under a KRA heading"), {}, Tone::Info};
    if (status.isSigned())
        return {QCoreApplication::translate("EtimsLook", "Signed by KRA"),
            QCoreApplication::translate("EtimsLook", "Signed", "KRA's invoice, under a KRA heading"), {},
            Tone::Success};
    if (status.isRefused()) {
        QString reason = status.message.trimmed();
        if (reason.isEmpty() && !status.code.isEmpty())
            reason = QCoreApplication::translate("EtimsLook", "KRA's code %1").arg(status.code);
        else if (!status.code.isEmpty())
            reason = QCoreApplication::translate("EtimsLook", "%1 (code %2)", "KRA's reason and its code")
                         .arg(reason, status.code);
        return {QCoreApplication::translate("EtimsLook", "Refused by KRA"),
            QCoreApplication::translate("EtimsLook", "Refused", "KRA's invoice, under a KRA heading"), reason,
            Tone::Error};
    }
    return {};
}

EtimsLook etimsLook(const QVariant &etims)
{
    if (etims.canConvert<EtimsStatus>() && etims.metaType() == QMetaType::fromType<EtimsStatus>())
        return etimsLook(etims.value<EtimsStatus>());
    return etimsLook(EtimsStatus::fromJson(QJsonValue::fromVariant(etims)));
}

} // namespace tendaro

#include "Error.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace tendaro {

namespace {
QString somethingWentWrong() { return QCoreApplication::translate("Error", "Something went wrong"); }
}

// m_what is built from m_message, because the parameter has been moved from by then; this needs
// m_message to be declared first.
Error::Error(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{
}

QString Error::name() const
{
    return QStringLiteral("Error");
}

NeedsConnectionError::NeedsConnectionError()
    : Error(QCoreApplication::translate("Error", "This action needs a connection."))
{
}

QString NeedsConnectionError::name() const
{
    return QStringLiteral("NeedsConnectionError");
}

QString errorText(const std::exception &error)
{
    if (dynamic_cast<const NeedsConnectionError *>(&error))
        return QCoreApplication::translate("Error", "This action needs a connection. Saved records stay on this till.");
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->message().isEmpty() ? somethingWentWrong() : own->message();
    const QString what = QString::fromUtf8(error.what());
    return what.isEmpty() ? somethingWentWrong() : what;
}

QString errorText(std::exception_ptr error)
{
    if (!error)
        return somethingWentWrong();
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (const QString &text) {
        return text;
    } catch (...) {
    }
    return somethingWentWrong();
}

QString errorText(const QJsonValue &error)
{
    if (error.isString())
        return error.toString();
    if (error.isObject()) {
        const QJsonObject object = error.toObject();
        for (const char *key : {"detail", "message"}) {
            const QJsonValue value = object.value(QLatin1String(key));
            if (value.isString() && !value.toString().isEmpty())
                return value.toString();
        }
    }
    return somethingWentWrong();
}

} // namespace tendaro

/*
 * Builds the error ApiClient throws: the message goes to the Error base, while status, code and
 * field details stay here.
 */
#include "ApiError.h"

namespace tendaro {

ApiError::ApiError(QString message, std::optional<int> status, QString code,
                   std::optional<QMap<QString, QString>> details)
    : Error(std::move(message)), m_status(status), m_code(std::move(code)), m_details(std::move(details))
{
}

QString ApiError::name() const { return QStringLiteral("ApiError"); }

} // namespace tendaro

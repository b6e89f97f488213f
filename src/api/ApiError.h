#pragma once

#include "records/Error.h"

#include <QMap>
#include <QString>

#include <optional>

namespace tendaro {

// A failed server request, with a message fit to show.
class ApiError : public Error
{
public:
    ApiError(QString message, std::optional<int> status = std::nullopt, QString code = {},
             std::optional<QMap<QString, QString>> details = std::nullopt);

    QString name() const override;
    std::optional<int> status() const { return m_status; }
    // The server's machine-readable code; empty when it gave none.
    QString code() const { return m_code; }
    // Per-field messages; present only when the server sent an error object with details.
    const std::optional<QMap<QString, QString>> &details() const { return m_details; }

private:
    std::optional<int> m_status;
    QString m_code;
    std::optional<QMap<QString, QString>> m_details;
};

} // namespace tendaro

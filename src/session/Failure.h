#pragma once

#include <QMap>
#include <QString>

#include <exception>
#include <optional>

namespace tendaro {

// What a screen needs to know about a caught failure.
struct Failure
{
    QString message; // empty when the failure carried none
    std::optional<int> status; // set for an ApiError that got an answer
    QMap<QString, QString> details;

    static Failure from(std::exception_ptr error);
    QString messageOr(const QString &fallback) const { return message.isEmpty() ? fallback : message; }
    bool hasStatus(int code) const { return status && *status == code; }
};

} // namespace tendaro

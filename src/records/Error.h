#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <exception>

namespace tendaro {

// A failure with the one line of text a screen can show. Errors of the
// terminal are thrown as this type or one derived from it and travel up
// through co_await.
class Error : public std::exception
{
public:
    explicit Error(QString message);

    QString message() const { return m_message; }
    // The kind of failure, for logs and for telling kinds apart.
    virtual QString name() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// An operation needs the server and the terminal is offline.
class NeedsConnectionError : public Error
{
public:
    NeedsConnectionError();
    QString name() const override;
};

// The text screens show for a failure: "Something went wrong" when nothing
// better is known.
QString errorText(std::exception_ptr error);
QString errorText(const std::exception &error);
// Texts are returned as they are; objects give their `detail`, else `message`.
QString errorText(const QJsonValue &error);

} // namespace tendaro

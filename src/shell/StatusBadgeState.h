#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// What a status pill shows: the words of the status with capital first
// letters, and the colour of its outline: "success", "warning", "error" or "grey".
struct StatusBadgeLook
{
    QString text;
    QString tone;
    bool operator==(const StatusBadgeLook &) const = default;
};
StatusBadgeLook statusBadgeLook(const QString &status);

// The pill's rule for a view (StatusBadge).
class StatusBadgeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString tone READ tone NOTIFY changed)

public:
    using QObject::QObject;
    QString status() const { return m_status; }
    void setStatus(const QString &status);
    QString text() const { return m_look.text; }
    QString tone() const { return m_look.tone; }

Q_SIGNALS:
    void changed();

private:
    QString m_status;
    StatusBadgeLook m_look = statusBadgeLook({});
};

} // namespace tendaro

#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Tone.h"

namespace tendaro {

// What a status pill shows: the words of the status with capital first
// letters, and its tone (success, warning, error or plain).
struct StatusBadgeLook
{
    QString text;
    Tone::Value tone = Tone::Plain;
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
    Q_PROPERTY(tendaro::Tone::Value tone READ tone NOTIFY changed)

public:
    using QObject::QObject;
    QString status() const { return m_status; }
    void setStatus(const QString &status);
    QString text() const { return m_look.text; }
    Tone::Value tone() const { return m_look.tone; }

Q_SIGNALS:
    void changed();

private:
    QString m_status;
    StatusBadgeLook m_look = statusBadgeLook({});
};

} // namespace tendaro

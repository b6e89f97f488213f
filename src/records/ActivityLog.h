#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace tendaro {

// What the activity list asks the service for; empty fields ask for all.
struct ActivityQuery
{
    QString member; // member id
    QStringList actions; // any of these
    QString device;
    QString from; // a shop day (YYYY-MM-DD) or an ISO time, included
    QString to; // likewise, included
    int page = 1;

    bool operator==(const ActivityQuery &) const = default;
};

// Sequence numbers of one till that never reached the service, both ends included.
struct ActivityGap
{
    QString device_id;
    qint64 from = 0;
    qint64 to = 0;

    bool operator==(const ActivityGap &) const = default;
};

// One page of the log, newest first, and every gap the asked tills and days show.
struct ActivityPage
{
    QList<QJsonObject> rows;
    qint64 count = 0;
    int next = 0; // the next page's number; 0 on the last page
    QList<ActivityGap> gaps;
};

} // namespace tendaro

#pragma once

#include "platform/LatestAnswer.h"
#include "records/ActivityLog.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

class ShopStore;

// The activity screen: who did what on which till, newest first, from the
// service's log. Pages are added below the rows already shown ("Load more");
// the sequence numbers a till never sent stand as rows of their own, under
// the row that follows them. The list lives on the service only: a till
// offline says so and keeps nothing.
class ActivityModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *store READ storeObject WRITE setStore NOTIFY storeChanged)
    // A member's id, one action of the log, and a day range (YYYY-MM-DD, both
    // included); empty asks for all. A date that is not one is not applied.
    Q_PROPERTY(QString memberFilter READ memberFilter WRITE setMemberFilter NOTIFY filtersChanged)
    Q_PROPERTY(QString actionFilter READ actionFilter WRITE setActionFilter NOTIFY filtersChanged)
    Q_PROPERTY(QString fromDate READ fromDate WRITE setFromDate NOTIFY filtersChanged)
    Q_PROPERTY(QString toDate READ toDate WRITE setToDate NOTIFY filtersChanged)
    Q_PROPERTY(QString dateError READ dateError NOTIFY filtersChanged)
    // {value, label}: "" first for all; the members by name.
    Q_PROPERTY(QVariantList memberOptions READ memberOptions NOTIFY optionsChanged)
    Q_PROPERTY(QVariantList actionOptions READ actionOptions NOTIFY optionsChanged)
    Q_PROPERTY(QString memberLabel READ memberLabel NOTIFY filtersChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY filtersChanged)
    // A till's device id; empty asks for all. The options name the
    // business's tills by number, "" first for all.
    Q_PROPERTY(QString tillFilter READ tillFilter WRITE setTillFilter NOTIFY filtersChanged)
    Q_PROPERTY(QVariantList tillOptions READ tillOptions NOTIFY tillsChanged)
    Q_PROPERTY(QString tillLabel READ tillLabel NOTIFY tillsChanged)

    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY stateChanged)
    Q_PROPERTY(bool needsService READ needsService NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString countLine READ countLine NOTIFY stateChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY stateChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY stateChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "entry" or "gap"
        TimeRole,
        TillRole,
        MemberRole,
        WhatRole,
        SubjectRole,
        AmountRole,
        DetailsRole,
        GapTextRole,
    };
    Q_ENUM(Role)

    explicit ActivityModel(QObject *parent = nullptr);
    ~ActivityModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QObject *storeObject() const;
    void setStore(QObject *store);

    QString memberFilter() const { return m_member; }
    void setMemberFilter(const QString &member);
    QString actionFilter() const { return m_action; }
    void setActionFilter(const QString &action);
    QString fromDate() const { return m_from; }
    void setFromDate(const QString &date);
    QString toDate() const { return m_to; }
    void setToDate(const QString &date);
    QString dateError() const;

    QVariantList memberOptions() const;
    QVariantList actionOptions() const;
    QString memberLabel() const;
    QString actionLabel() const;
    QString tillFilter() const { return m_till; }
    void setTillFilter(const QString &deviceId);
    QVariantList tillOptions() const;
    QString tillLabel() const;

    bool loading() const { return m_loading; }
    bool hasMore() const { return m_next > 0; }
    bool needsService() const { return m_needsService; }
    QString error() const { return m_error; }
    QString countLine() const;
    QString emptyText() const;
    bool exporting() const { return m_exporting; }

    // The query the filters make now; page 1.
    ActivityQuery query() const;
    // The log's actions as the screen names them; an unknown one as sent.
    static QString actionName(const QString &action);
    // A till by the first part of its device id, which is enough to tell tills apart.
    static QString tillName(const QString &deviceId);
    // A till by its number in the business's list ("2"), else as tillName().
    QString tillNameOf(const QString &deviceId) const;
    QString gapText(const ActivityGap &gap) const;

    // Reads the members and the first page again.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void loadMore();
    // Saves the service's CSV of the same filters where the user chooses.
    Q_INVOKABLE void exportCsv();

    // The same, to be awaited (tests).
    QCoro::Task<> runReload();
    QCoro::Task<> runLoadMore();
    QCoro::Task<> runLoadMembers();
    QCoro::Task<> runExport();

Q_SIGNALS:
    void storeChanged();
    void filtersChanged();
    void optionsChanged();
    // The tills' names or the till chosen; the other filters stay as typed.
    void tillsChanged();
    void stateChanged();
    // A file was saved: the line for a toast.
    void exported(const QString &message);

private:
    struct Row
    {
        bool gap = false;
        QJsonObject entry;
        ActivityGap hole;
    };

    ShopStore *shopStore() const;
    bool datesValid() const;
    void filtersEdited();
    QCoro::Task<> fetch(int page);
    void layOut();
    void setFailure(const std::exception_ptr &failure);

    QPointer<QObject> m_store;
    QString m_member;
    QString m_action;
    QString m_from;
    QString m_to;
    QString m_till;
    // Device id and name (its number) of the business's tills, by number.
    QList<std::pair<QString, QString>> m_tills;
    // Member id to name: the business's members, and whoever the log named
    // (a manager may not list the members).
    QMap<QString, QString> m_memberNames;
    QList<QJsonObject> m_entries;
    QList<ActivityGap> m_gaps;
    QList<Row> m_rows;
    qint64 m_count = 0;
    int m_next = 0;
    bool m_answered = false;
    bool m_loading = false;
    bool m_needsService = false;
    bool m_exporting = false;
    QString m_error;
    LatestAnswer m_asked;
    LatestAnswer m_membersAsked;
};

} // namespace tendaro

#pragma once

#include "RowsModel.h"
#include "StoreLists.h"
#include "records/Limits.h"
#include "records/ListQuery.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

class DelayTimer;

// The state of one paged, searchable, sortable list whose pages come from a
// store list operation (useServerList). Every change of page, page size,
// committed search, ordering, filters, version or source asks the store
// again; only the answer to the current query is kept, whatever order the
// answers arrive in. A failed page keeps the rows of the last good one.
class ServerList : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The store in use (a ShopStore); a new store means a new question.
    Q_PROPERTY(QObject *store READ storeObject WRITE setStore NOTIFY sourceChanged)
    // The store's list operation by name: "listProducts", "listSuppliers"…
    Q_PROPERTY(QString operation READ operation WRITE setOperation NOTIFY sourceChanged)
    // Further filters under their wire names; compared by content.
    Q_PROPERTY(QVariantMap filters READ filters WRITE setFilters NOTIFY queryChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY queryChanged)
    Q_PROPERTY(int pageSize READ pageSize WRITE setPageSize NOTIFY queryChanged)
    Q_PROPERTY(QString searchInput READ searchInput WRITE setSearchInput NOTIFY searchInputChanged)
    Q_PROPERTY(QString search READ search NOTIFY queryChanged)
    Q_PROPERTY(QString ordering READ ordering WRITE setOrdering NOTIFY queryChanged)
    Q_PROPERTY(tendaro::RowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(QVariantMap meta READ metaValue NOTIFY resultChanged)
    Q_PROPERTY(int total READ total NOTIFY resultChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY resultChanged)

public:
    static constexpr int kSearchDelayMs = 250;

    explicit ServerList(QObject *parent = nullptr);
    ~ServerList() override;

    QObject *storeObject() const;
    void setStore(QObject *store);
    QString operation() const { return m_operationName; }
    void setOperation(const QString &name);
    // Any list operation, in place of the store's (tests, lists of other
    // sources); it counts as a new source.
    void setListOperation(ListOperation operation);
    // The search delay; tests give a timer they fire by hand.
    void setSearchTimer(DelayTimer *timer);

    QVariantMap filters() const { return m_filters; }
    void setFilters(const QVariantMap &filters);
    // The page asked for: 1 whenever the filters differ from those it was set under.
    int page() const;
    Q_INVOKABLE void setPage(int page);
    int pageSize() const { return m_pageSize; }
    Q_INVOKABLE void setPageSize(int size);
    QString searchInput() const { return m_searchInput; }
    Q_INVOKABLE void setSearchInput(const QString &text);
    QString search() const { return m_search; }
    QString ordering() const { return m_ordering; }
    Q_INVOKABLE void setOrdering(const QString &ordering);
    // Asks again with the same query.
    Q_INVOKABLE void reload();

    RowsModel *rows() const { return m_rows; }
    const PageMeta &meta() const { return m_result.page.meta; }
    QVariantMap metaValue() const;
    int total() const { return m_result.page.meta.total; }
    bool loading() const;
    QString error() const { return m_result.error; }

    // The query the list asks now: the filters, page, page size, search and ordering.
    ListQuery query() const;
    // The list operation with the current filters, search and ordering and
    // the page and page size of overrides (0: the list's own); leaves the
    // list's state alone. Exports read through it.
    QCoro::Task<Page<QVariantMap>> fetchPage(int page, int pageSize);
    bool hasSource() const { return bool(m_operation); }
    // The operation itself, for reading all pages of one query without the
    // list's later changes mixing in.
    ListOperation listOperation() const { return m_operation; }

Q_SIGNALS:
    void sourceChanged();
    void queryChanged();
    void searchInputChanged();
    void resultChanged();
    void loadingChanged();

private:
    struct Key
    {
        int page = 0;
        int pageSize = 0;
        QString search;
        QString ordering;
        QByteArray filters;
        quint64 version = 0;
        quint64 source = 0;
        bool operator==(const Key &) const = default;
    };
    struct Result
    {
        bool answered = false;
        Key key;
        Page<ListRow> page;
        QString error;
    };

    Key currentKey() const;
    QByteArray filtersKey() const { return m_filtersKey; }
    void setPageState(int page);
    void changed();
    void scheduleFetch();
    void fetchIfNeeded();
    QCoro::Task<> fetch(Key key, ListQuery query);
    void commitSearch();
    void updateLoading();
    void rebindStore();

    QPointer<QObject> m_store;
    QString m_operationName;
    ListOperation m_operation;
    quint64 m_source = 0;
    QVariantMap m_filters;
    QJsonObject m_filtersJson;
    QByteArray m_filtersKey;
    // The page as set and the filters it was set under.
    int m_pageSet = 1;
    QByteArray m_pageFilters;
    int m_pageSize = kDefaultPageSize;
    QString m_searchInput;
    QString m_search;
    QString m_ordering;
    quint64 m_version = 0;
    Result m_result;
    std::optional<Key> m_requested;
    bool m_fetchQueued = false;
    bool m_loading = false;
    DelayTimer *m_timer = nullptr;
    RowsModel *m_rows;
};

} // namespace tendaro

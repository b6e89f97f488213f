#include "ServerList.h"

#include "shell/DelayTimer.h"
#include "records/Error.h"
#include "records/ListHelpers.h"
#include "store/ShopStore.h"

#include <QJsonDocument>

namespace tendaro {

namespace {

QByteArray contentKey(const QJsonObject &filters)
{
    // Keys come out sorted, so equal filters give equal text.
    return QJsonDocument(filters).toJson(QJsonDocument::Compact);
}

} // namespace

ServerList::ServerList(QObject *parent)
    : QObject(parent), m_rows(new RowsModel(this))
{
    m_filtersKey = contentKey(m_filtersJson);
    m_pageFilters = m_filtersKey;
    m_result.page.meta = emptyPageMeta(m_pageSize);
    m_loading = loading();
    setSearchTimer(new QtDelayTimer(this));
}

ServerList::~ServerList()
{
    // A pending search dies with the list.
    if (m_timer)
        m_timer->stop();
}

QObject *ServerList::storeObject() const { return m_store; }

void ServerList::setStore(QObject *store)
{
    if (m_store == store)
        return;
    m_store = store;
    rebindStore();
}

void ServerList::setOperation(const QString &name)
{
    if (m_operationName == name)
        return;
    m_operationName = name;
    rebindStore();
}

void ServerList::rebindStore()
{
    m_operation = storeListOperation(qobject_cast<ShopStore *>(m_store.data()), m_operationName);
    ++m_source;
    Q_EMIT sourceChanged();
    changed();
}

void ServerList::setListOperation(ListOperation operation)
{
    m_operation = std::move(operation);
    ++m_source;
    Q_EMIT sourceChanged();
    changed();
}

void ServerList::setSearchTimer(DelayTimer *timer)
{
    if (m_timer) {
        m_timer->stop();
        disconnect(m_timer, nullptr, this, nullptr);
    }
    m_timer = timer;
    connect(m_timer, &DelayTimer::timeout, this, &ServerList::commitSearch);
}

void ServerList::setFilters(const QVariantMap &filters)
{
    const QJsonObject json = QJsonObject::fromVariantMap(filters);
    const QByteArray key = contentKey(json);
    if (key == m_filtersKey)
        return;
    m_filters = filters;
    m_filtersJson = json;
    m_filtersKey = key;
    Q_EMIT queryChanged();
    changed();
}

int ServerList::page() const { return m_pageFilters == m_filtersKey ? m_pageSet : 1; }

void ServerList::setPageState(int page)
{
    m_pageSet = page;
    m_pageFilters = m_filtersKey;
}

void ServerList::setPage(int page)
{
    setPageState(std::max(1, page));
    Q_EMIT queryChanged();
    changed();
}

void ServerList::setPageSize(int size)
{
    m_pageSize = std::clamp(size, 1, kMaxPageSize);
    setPageState(1);
    Q_EMIT queryChanged();
    changed();
}

void ServerList::setSearchInput(const QString &text)
{
    if (text != m_searchInput) {
        m_searchInput = text;
        Q_EMIT searchInputChanged();
    }
    m_timer->start(kSearchDelayMs);
}

void ServerList::commitSearch()
{
    m_search = m_searchInput.trimmed();
    setPageState(1);
    Q_EMIT queryChanged();
    changed();
}

void ServerList::setOrdering(const QString &ordering)
{
    m_ordering = ordering;
    setPageState(1);
    Q_EMIT queryChanged();
    changed();
}

void ServerList::reload()
{
    ++m_version;
    changed();
}

QVariantMap ServerList::metaValue() const
{
    const PageMeta &m = m_result.page.meta;
    return {{QStringLiteral("page"), m.page},
            {QStringLiteral("page_size"), m.page_size},
            {QStringLiteral("total"), m.total},
            {QStringLiteral("total_pages"), m.total_pages},
            {QStringLiteral("has_next"), m.has_next},
            {QStringLiteral("has_previous"), m.has_previous}};
}

bool ServerList::loading() const { return !m_result.answered || !(m_result.key == currentKey()); }

ListQuery ServerList::query() const
{
    ListQuery q;
    q.filters = m_filtersJson;
    q.page = page();
    q.pageSize = m_pageSize;
    q.search = m_search;
    q.ordering = m_ordering;
    return q;
}

ServerList::Key ServerList::currentKey() const
{
    return Key{page(), m_pageSize, m_search, m_ordering, m_filtersKey, m_version, m_source};
}

void ServerList::changed()
{
    updateLoading();
    scheduleFetch();
}

void ServerList::updateLoading()
{
    const bool now = loading();
    if (now == m_loading)
        return;
    m_loading = now;
    Q_EMIT loadingChanged();
}

void ServerList::scheduleFetch()
{
    // Changes made together (a screen setting its filters and ordering) ask once.
    if (m_fetchQueued)
        return;
    m_fetchQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fetchQueued = false;
            fetchIfNeeded();
        },
        Qt::QueuedConnection);
}

void ServerList::fetchIfNeeded()
{
    if (!m_operation)
        return;
    const Key key = currentKey();
    if (m_requested && *m_requested == key)
        return;
    m_requested = key;
    fetch(key, query());
}

QCoro::Task<> ServerList::fetch(Key key, ListQuery query)
{
    QPointer<ServerList> self(this);
    const ListOperation operation = m_operation;
    Page<ListRow> answer;
    QString failure;
    bool failed = false;
    try {
        answer = co_await operation(std::move(query));
    } catch (...) {
        failed = true;
        failure = errorText(std::current_exception());
    }
    // Only the answer to the query on screen now is kept.
    if (!self || !(self->currentKey() == key))
        co_return;
    self->m_result.answered = true;
    self->m_result.key = key;
    if (failed) {
        self->m_result.error = failure;
    } else {
        self->m_result.error.clear();
        self->m_result.page = std::move(answer);
        self->m_rows->setRows(self->m_result.page.rows);
    }
    Q_EMIT self->resultChanged();
    self->updateLoading();
}

QCoro::Task<Page<QVariantMap>> ServerList::fetchPage(int page, int pageSize)
{
    ListQuery q = query();
    if (page > 0)
        q.page = page;
    if (pageSize > 0)
        q.pageSize = pageSize;
    const ListOperation operation = m_operation;
    if (!operation)
        throw Error(tr("This list has nothing to read from"));
    const Page<ListRow> answer = co_await operation(std::move(q));
    Page<QVariantMap> maps;
    maps.meta = answer.meta;
    maps.rows = rowMaps(answer.rows);
    co_return maps;
}

} // namespace tendaro

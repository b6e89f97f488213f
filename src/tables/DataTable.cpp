#include "DataTable.h"

#include "ServerList.h"
#include "platform/Clock.h"
#include "records/Error.h"
#include "records/ListHelpers.h"
#include "shell/Formatting.h"
#include "records/LanguageNotice.h"
#include "shell/SaveDialog.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <set>

namespace tendaro {

namespace {

// Counts on the table, in the screens' language.
QString shownCount(double count) { return formatCount(count, displayLocale()); }

constexpr int kPageSizes[] = {25, 50, 100, 200};

QString firstOrdering(const QString &ordering) { return ordering.section(QLatin1Char(','), 0, 0).trimmed(); }

struct WriteOutcome
{
    bool cancelled = false;
    QString error;
};

WriteOutcome writeInBackground(QString path, ExportFormat format, QString title, TextTable table,
                               std::shared_ptr<ExportControl> control)
{
    WriteOutcome result;
    try {
        writeExportFile(path, format, title, table, control.get());
    } catch (const ExportCancelled &) {
        result.cancelled = true;
    } catch (...) {
        result.error = errorText(std::current_exception());
    }
    return result;
}

QCoro::Task<QString> chooseExportPath(QString fileName, QString filter)
{
    SaveDialog *dialog = SaveDialog::instance();
    if (!dialog)
        throw Error(QCoreApplication::translate("DataTable", "Files cannot be saved here"));
    QString path = co_await dialog->choosePath(std::move(fileName), std::move(filter));
    co_return path;
}

} // namespace

DataTable::DataTable(QObject *parent) : QObject(parent), m_model(new RowsModel(this))
{
    m_model->setCellsFunction([this](const QVariantMap &row) { return cellsOf(row); });
    m_model->setKeyFunction([this](const QVariantMap &row) { return DataColumn::valueText(row.value(m_rowKey)); });
    onLanguageChange(this, [this] {
        Q_EMIT inputsChanged();
        Q_EMIT stateChanged();
    });
    m_writeProgress.setInterval(100);
    connect(&m_writeProgress, &QTimer::timeout, this, [this] {
        if (m_control && !m_control->cancelled.load())
            setExportState(true,
                tr("Writing %1 of %2 rows", nullptr, int(m_writeTotal))
                    .arg(shownCount(m_control->rowsWritten.load()), shownCount(m_writeTotal)));
    });
}

DataTable::~DataTable()
{
    // A file being written for a table that is gone is not wanted any more.
    if (m_control)
        m_control->cancelled.store(true);
}

void DataTable::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT inputsChanged();
}

void DataTable::setFilename(const QString &filename)
{
    if (m_filename == filename)
        return;
    m_filename = filename;
    Q_EMIT inputsChanged();
}

void DataTable::setServer(ServerList *server)
{
    if (m_server == server)
        return;
    if (m_server)
        disconnect(m_server, nullptr, this, nullptr);
    m_server = server;
    if (server) {
        connect(server, &ServerList::resultChanged, this, &DataTable::refresh);
        connect(server, &ServerList::loadingChanged, this, &DataTable::stateChanged);
        connect(server, &ServerList::queryChanged, this, &DataTable::stateChanged);
        connect(server, &ServerList::searchInputChanged, this, &DataTable::stateChanged);
        connect(server, &QObject::destroyed, this, &DataTable::refresh);
    }
    Q_EMIT inputsChanged();
    refresh();
}

void DataTable::setRows(const QVariantList &rows)
{
    m_sourceRows = rows;
    QList<ListRow> maps;
    maps.reserve(rows.size());
    for (const QVariant &row : rows)
        maps.append(ListRow(row.toMap()));
    m_memoryRows = std::move(maps);
    Q_EMIT inputsChanged();
    refresh();
}

void DataTable::setRowMaps(QList<QVariantMap> rows)
{
    m_sourceRows.clear();
    for (const QVariantMap &row : rows)
        m_sourceRows.append(row);
    m_memoryRows = listRows(std::move(rows));
    Q_EMIT inputsChanged();
    refresh();
}

QQmlListProperty<DataColumn> DataTable::columnsProperty()
{
    return QQmlListProperty<DataColumn>(this, nullptr, &DataTable::appendColumn, &DataTable::columnCount,
                                        &DataTable::columnAt, &DataTable::clearColumns);
}

void DataTable::appendColumn(QQmlListProperty<DataColumn> *list, DataColumn *column)
{
    auto *table = static_cast<DataTable *>(list->object);
    if (!column)
        return;
    table->m_columns.append(column);
    connect(column, &DataColumn::changed, table, &DataTable::columnsEdited);
    table->columnsEdited();
}

qsizetype DataTable::columnCount(QQmlListProperty<DataColumn> *list)
{
    return static_cast<DataTable *>(list->object)->m_columns.size();
}

DataColumn *DataTable::columnAt(QQmlListProperty<DataColumn> *list, qsizetype index)
{
    return static_cast<DataTable *>(list->object)->m_columns.value(index);
}

void DataTable::clearColumns(QQmlListProperty<DataColumn> *list)
{
    auto *table = static_cast<DataTable *>(list->object);
    for (DataColumn *column : std::as_const(table->m_columns))
        disconnect(column, nullptr, table, nullptr);
    table->m_columns.clear();
    table->columnsEdited();
}

void DataTable::setColumns(const QList<DataColumn *> &columns)
{
    auto list = columnsProperty();
    clearColumns(&list);
    for (DataColumn *column : columns)
        appendColumn(&list, column);
}

void DataTable::columnsEdited()
{
    Q_EMIT columnsChanged();
    // The in-memory search reads the columns; so do the cells.
    if (m_server)
        m_model->refreshCells();
    else
        refresh();
    Q_EMIT stateChanged();
}

void DataTable::setRowKey(const QString &key)
{
    if (m_rowKey == key)
        return;
    m_rowKey = key;
    Q_EMIT inputsChanged();
}

void DataTable::setEmpty(const QString &text)
{
    if (m_empty == text)
        return;
    m_empty = text;
    Q_EMIT inputsChanged();
    Q_EMIT stateChanged();
}

QString DataTable::searchText() const { return m_server ? m_server->searchInput() : m_memorySearch; }

void DataTable::setSearchText(const QString &text)
{
    if (m_server) {
        m_server->setSearchInput(text);
        return;
    }
    if (m_memorySearch == text)
        return;
    m_memorySearch = text;
    refresh();
}

void DataTable::refresh()
{
    if (m_server) {
        m_model->setRows(m_server->rows()->rows());
    } else {
        // No delay, paging or sorting: the rows whose text holds the search.
        const QString search = m_memorySearch.trimmed().toLower();
        if (search.isEmpty()) {
            m_model->setRows(m_memoryRows);
        } else {
            QList<ListRow> kept;
            for (const ListRow &row : std::as_const(m_memoryRows)) {
                for (const DataColumn *column : std::as_const(m_columns)) {
                    if (column->searchTextOf(row.map()).toLower().contains(search)) {
                        kept.append(row);
                        break;
                    }
                }
            }
            m_model->setRows(std::move(kept));
        }
    }
    Q_EMIT stateChanged();
    Q_EMIT exportChanged();
}

QStringList DataTable::cellsOf(const QVariantMap &row) const
{
    QStringList cells;
    cells.reserve(m_columns.size());
    for (const DataColumn *column : m_columns)
        cells.append(column->displayTextOf(row));
    return cells;
}

QString DataTable::countLine() const
{
    if (m_server) {
        const int total = m_server->total();
        if (m_server->loading() && total == 0)
            return tr("Loading…");
        return (searchText().trimmed().isEmpty() ? tr("%1 total") : tr("%1 found")).arg(shownCount(total));
    }
    return tr("%1 of %2").arg(shownCount(m_model->count()), shownCount(m_memoryRows.size()));
}

QString DataTable::searchLabel() const
{
    return tr("Search %1").arg(m_title.toLower());
}

bool DataTable::loading() const { return m_server && m_server->loading(); }

QString DataTable::error() const { return m_server ? m_server->error() : QString(); }

QString DataTable::emptyText() const
{
    if (m_model->count() > 0)
        return {};
    if (loading())
        return tr("Loading…");
    if (!searchText().trimmed().isEmpty())
        return tr("Nothing matches that search.");
    return m_empty;
}

QString DataTable::sortState(int column) const
{
    const DataColumn *c = m_columns.value(column);
    if (!m_server || !c || c->sortKey().isEmpty())
        return {};
    const QString first = firstOrdering(m_server->ordering());
    if (first == c->sortKey())
        return QStringLiteral("ascending");
    if (first == QLatin1Char('-') + c->sortKey())
        return QStringLiteral("descending");
    return QStringLiteral("none");
}

QStringList DataTable::sortStates() const
{
    QStringList states;
    for (int i = 0; i < m_columns.size(); ++i)
        states << sortState(i);
    return states;
}

QVariantList DataTable::sortOrders() const
{
    QVariantList orders;
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString state = sortState(i);
        orders << int(state.isEmpty()                           ? DataColumn::NotSortable
                      : state == QLatin1String("ascending")  ? DataColumn::Ascending
                      : state == QLatin1String("descending") ? DataColumn::Descending
                                                             : DataColumn::Unsorted);
    }
    return orders;
}

void DataTable::toggleSort(int column)
{
    const QString state = sortState(column);
    if (state.isEmpty())
        return;
    const QString key = m_columns.at(column)->sortKey();
    // Unsorted, ascending, descending, then unsorted again.
    if (state == QLatin1String("none"))
        m_server->setOrdering(key);
    else if (state == QLatin1String("ascending"))
        m_server->setOrdering(QLatin1Char('-') + key);
    else
        m_server->setOrdering(QString());
}

bool DataTable::footerVisible() const { return m_server && m_server->total() > 0; }

int DataTable::pageSize() const { return m_server ? m_server->pageSize() : 0; }

QVariantList DataTable::pageSizes() const
{
    QVariantList sizes;
    for (int size : kPageSizes)
        sizes << size;
    return sizes;
}

int DataTable::pageCount() const { return m_server ? m_server->meta().total_pages : 0; }

int DataTable::currentPage() const
{
    if (!m_server)
        return 1;
    return std::clamp(m_server->page(), 1, std::max(1, pageCount()));
}

QList<int> DataTable::pagerPages(int current, int count)
{
    std::set<int> shown;
    for (int page : {1, count, current - 1, current, current + 1}) {
        if (page >= 1 && page <= count)
            shown.insert(page);
    }
    QList<int> pages;
    int previous = 0;
    for (int page : shown) {
        if (previous > 0 && page - previous > 1)
            pages << 0;
        pages << page;
        previous = page;
    }
    return pages;
}

QVariantList DataTable::pagerItems() const
{
    QVariantList items;
    const int current = currentPage();
    for (int page : pagerPages(current, pageCount())) {
        if (page == 0)
            items << QVariantMap{{QStringLiteral("ellipsis"), true}, {QStringLiteral("page"), 0}, {QStringLiteral("current"), false}};
        else
            items << QVariantMap{{QStringLiteral("ellipsis"), false}, {QStringLiteral("page"), page},
                                 {QStringLiteral("current"), page == current}};
    }
    return items;
}

QString DataTable::rangeText() const
{
    if (!m_server)
        return {};
    const PageMeta &meta = m_server->meta();
    const int size = meta.page_size > 0 ? meta.page_size : m_server->pageSize();
    const qint64 first = meta.total == 0 ? 0 : qint64(std::max(1, meta.page) - 1) * size + 1;
    const qint64 last = std::max(first, first + m_model->count() - 1);
    return tr("%1–%2 of %3").arg(shownCount(first), shownCount(last), shownCount(meta.total));
}

void DataTable::setPage(int page)
{
    if (m_server)
        m_server->setPage(std::clamp(page, 1, std::max(1, pageCount())));
}

void DataTable::setPageSize(int size)
{
    if (m_server)
        m_server->setPageSize(size);
}

// ---- Export ----------------------------------------------------------------

void DataTable::setExportState(bool exporting, const QString &progress)
{
    if (m_exporting == exporting && m_exportProgress == progress)
        return;
    m_exporting = exporting;
    m_exportProgress = progress;
    Q_EMIT exportChanged();
}

void DataTable::exportTo(const QString &format)
{
    if (const std::optional<ExportFormat> known = exportFormatNamed(format))
        runExport(*known);
}

void DataTable::cancelExport()
{
    if (m_control && m_exporting) {
        m_control->cancelled.store(true);
        setExportState(true, tr("Cancelling…"));
    }
}

TextTable DataTable::textTable(const QList<QVariantMap> &rows) const
{
    QList<const DataColumn *> exported;
    QStringList headers;
    for (const DataColumn *column : m_columns) {
        if (column->exported()) {
            exported << column;
            headers << column->header();
        }
    }
    TextTable table;
    table.reserve(rows.size() + 1);
    table << headers;
    for (const QVariantMap &row : rows) {
        QStringList cells;
        cells.reserve(exported.size());
        for (const DataColumn *column : std::as_const(exported))
            cells << column->exportTextOf(row);
        table << cells;
    }
    return table;
}

QCoro::Task<QList<QVariantMap>> DataTable::exportRows()
{
    if (!m_server) {
        QList<QVariantMap> inView = rowMaps(m_model->rows());
        co_return inView;
    }
    const ListOperation operation = m_server->listOperation();
    if (!operation)
        throw Error(tr("This list has nothing to read from"));
    // One query from start to end, whatever the list is asked meanwhile.
    const ListQuery query = m_server->query();
    QPointer<DataTable> self(this);
    const std::shared_ptr<ExportControl> control = m_control;
    const auto progress = [self, control](qsizetype rows, const PageMeta &meta) {
        if (!self || (control && control->cancelled.load()))
            return false;
        const qint64 expected = std::max<qint64>(rows, std::min<qint64>(meta.total, kFetchAllCap));
        self->setExportState(
            true, tr("Exporting %1 of %2 rows", nullptr, int(expected)).arg(shownCount(rows), shownCount(expected)));
        return true;
    };
    const QList<ListRow> rows = co_await fetchAllPages(operation, query, kFetchAllCap, progress);
    co_return rowMaps(rows);
}

QCoro::Task<> DataTable::runExport(ExportFormat format)
{
    if (!exportEnabled())
        co_return;
    QPointer<DataTable> self(this);
    const auto control = std::make_shared<ExportControl>();
    m_control = control;
    if (!m_exportError.isEmpty()) {
        m_exportError.clear();
        Q_EMIT exportChanged();
    }
    setExportState(true, QString());

    // Every local that lives across a wait is declared here, at the top:
    // GCC 12 mishandles some in nested blocks of a coroutine.
    const ExportFormatInfo info = exportFormatInfo(format);
    const QString title = m_filename;
    const QString fileName = exportStem(m_filename, Clock::instance().nowUtc()) + info.extension;
    QString path;
    QList<QVariantMap> rows;
    TextTable table;
    QFuture<WriteOutcome> writing;
    WriteOutcome outcome;
    std::exception_ptr failure;

    try {
        path = co_await chooseExportPath(fileName, info.filter);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    const auto goingOn = [&] { return !failure && !path.isEmpty() && !control->cancelled.load(); };
    if (goingOn()) {
        try {
            rows = co_await exportRows();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
    }
    if (goingOn()) {
        table = textTable(rows);
        rows.clear();
        m_writeTotal = int(table.size() - 1);
        setExportState(
            true, tr("Writing %1 of %2 rows", nullptr, int(m_writeTotal)).arg(shownCount(0), shownCount(m_writeTotal)));
        m_writeProgress.start();
        // Writing runs off the window's thread, so the window stays live.
        writing = QtConcurrent::run(&writeInBackground, path, format, title, table, control);
        outcome = co_await writing;
        if (!self)
            co_return;
    } else if (failure) {
        outcome.error = errorText(failure);
    } else {
        outcome.cancelled = true;
    }

    if (m_control == control)
        m_control.reset();
    m_writeProgress.stop();
    m_exportError = outcome.error;
    setExportState(false, QString());
    Q_EMIT exportChanged();
    if (!outcome.error.isEmpty())
        Q_EMIT exportFailed(outcome.error);
    else if (!outcome.cancelled)
        Q_EMIT exportFinished(path, QFileInfo(path).fileName());
}

} // namespace tendaro

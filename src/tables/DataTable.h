#pragma once

#include "DataColumn.h"
#include "RowsModel.h"
#include "TableExport.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tendaro {

class ServerList;

// What PageDataTable shows and does, over a server list or over rows in
// memory: the count line, the empty texts, sorting by a header, the
// in-memory search, the footer with its pager and range, and the export of
// the table to Excel, PDF and Word.
class DataTable : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("tables/ServerList.h")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY inputsChanged)
    // The stem of export files; today's date is added.
    Q_PROPERTY(QString filename READ filename WRITE setFilename NOTIFY inputsChanged)
    Q_PROPERTY(tendaro::ServerList *server READ server WRITE setServer NOTIFY inputsChanged)
    // Rows in memory, for a table without a server list.
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY inputsChanged)
    Q_PROPERTY(QQmlListProperty<tendaro::DataColumn> columns READ columnsProperty NOTIFY columnsChanged)
    // The field that names a row.
    Q_PROPERTY(QString rowKey READ rowKey WRITE setRowKey NOTIFY inputsChanged)
    Q_PROPERTY(QString empty READ empty WRITE setEmpty NOTIFY inputsChanged)
    // The search field as typed: a server list's searchInput, else the in-memory filter.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY stateChanged)

    Q_PROPERTY(tendaro::RowsModel *model READ model CONSTANT)
    Q_PROPERTY(QString countLine READ countLine NOTIFY stateChanged)
    Q_PROPERTY(QString searchLabel READ searchLabel NOTIFY inputsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    // What the single cell says when there is no row to show; empty otherwise.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY stateChanged)
    Q_PROPERTY(QStringList sortStates READ sortStates NOTIFY stateChanged)
    // The same, as DataColumn::SortOrder values.
    Q_PROPERTY(QVariantList sortOrders READ sortOrders NOTIFY stateChanged)
    Q_PROPERTY(bool footerVisible READ footerVisible NOTIFY stateChanged)
    Q_PROPERTY(int pageSize READ pageSize NOTIFY stateChanged)
    Q_PROPERTY(QVariantList pageSizes READ pageSizes CONSTANT)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY stateChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY stateChanged)
    Q_PROPERTY(bool pagerVisible READ pagerVisible NOTIFY stateChanged)
    // The pager's buttons: {page, current} or {ellipsis: true}.
    Q_PROPERTY(QVariantList pagerItems READ pagerItems NOTIFY stateChanged)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY stateChanged)

    Q_PROPERTY(bool exportEnabled READ exportEnabled NOTIFY exportChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportChanged)
    Q_PROPERTY(QString exportProgress READ exportProgress NOTIFY exportChanged)
    Q_PROPERTY(QString exportError READ exportError NOTIFY exportChanged)

public:
    static constexpr auto kDefaultEmpty = "No rows yet.";

    explicit DataTable(QObject *parent = nullptr);
    ~DataTable() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString filename() const { return m_filename; }
    void setFilename(const QString &filename);
    ServerList *server() const { return m_server; }
    void setServer(ServerList *server);
    QVariantList rows() const { return m_sourceRows; }
    void setRows(const QVariantList &rows);
    void setRowMaps(QList<QVariantMap> rows);
    QQmlListProperty<DataColumn> columnsProperty();
    const QList<DataColumn *> &columns() const { return m_columns; }
    void setColumns(const QList<DataColumn *> &columns);
    QString rowKey() const { return m_rowKey; }
    void setRowKey(const QString &key);
    QString empty() const { return m_empty; }
    void setEmpty(const QString &text);
    QString searchText() const;
    void setSearchText(const QString &text);

    RowsModel *model() const { return m_model; }
    QString countLine() const;
    QString searchLabel() const;
    bool loading() const;
    QString error() const;
    QString emptyText() const;
    QStringList sortStates() const;
    QVariantList sortOrders() const;
    bool footerVisible() const;
    int pageSize() const;
    QVariantList pageSizes() const;
    int currentPage() const;
    int pageCount() const;
    bool pagerVisible() const { return pageCount() > 1; }
    QVariantList pagerItems() const;
    QString rangeText() const;

    // The state of a column's sort button: "ascending", "descending" or "none".
    QString sortState(int column) const;
    Q_INVOKABLE void toggleSort(int column);
    Q_INVOKABLE void setPage(int page);
    Q_INVOKABLE void previousPage() { setPage(currentPage() - 1); }
    Q_INVOKABLE void nextPage() { setPage(currentPage() + 1); }
    Q_INVOKABLE void setPageSize(int size);

    bool exportEnabled() const { return !m_exporting && m_model->count() > 0; }
    bool exporting() const { return m_exporting; }
    QString exportProgress() const { return m_exportProgress; }
    QString exportError() const { return m_exportError; }
    // format: "xlsx", "pdf" or "docx". Asks where to save, reads the rows,
    // writes the file.
    Q_INVOKABLE void exportTo(const QString &format);
    QCoro::Task<> runExport(ExportFormat format);
    Q_INVOKABLE void cancelExport();

    // The rows an export writes: every row of a server list's query (at most
    // 10,000), or the in-memory rows in view.
    QCoro::Task<QList<QVariantMap>> exportRows();
    // The table of text of those rows: headers first; no "actions" column.
    TextTable textTable(const QList<QVariantMap> &rows) const;

    // The pager's page numbers for a page of many; 0 stands for a gap.
    static QList<int> pagerPages(int current, int count);

Q_SIGNALS:
    void inputsChanged();
    void columnsChanged();
    void stateChanged();
    void exportChanged();
    void exportFinished(const QString &path, const QString &fileName);
    void exportFailed(const QString &message);

private:
    static void appendColumn(QQmlListProperty<DataColumn> *list, DataColumn *column);
    static qsizetype columnCount(QQmlListProperty<DataColumn> *list);
    static DataColumn *columnAt(QQmlListProperty<DataColumn> *list, qsizetype index);
    static void clearColumns(QQmlListProperty<DataColumn> *list);
    void columnsEdited();
    void refresh();
    void setExportState(bool exporting, const QString &progress);
    QStringList cellsOf(const QVariantMap &row) const;

    QString m_title;
    QString m_filename;
    QPointer<ServerList> m_server;
    QVariantList m_sourceRows;
    QList<ListRow> m_memoryRows;
    QList<DataColumn *> m_columns;
    QString m_rowKey;
    QString m_empty = QString::fromLatin1(kDefaultEmpty);
    QString m_memorySearch;
    RowsModel *m_model;

    bool m_exporting = false;
    QString m_exportProgress;
    QString m_exportError;
    std::shared_ptr<ExportControl> m_control;
    QTimer m_writeProgress;
    int m_writeTotal = 0;
};

} // namespace tendaro

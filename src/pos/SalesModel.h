#pragma once

#include "ReceiptPreview.h"
#include "SaleVoid.h"
#include "records/Business.h"
#include "records/CreditNote.h"
#include "records/Sale.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlListProperty>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tendaro {

class DataColumn;
class ServerList;
class ShopStore;

// The sales list: each sale by its receipt number, time, customer, items,
// discount, total, payment and status, found by receipt number, customer or
// product; a row opens its receipt to print again or save.
class SalesModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("tables/ServerList.h")
    Q_MOC_INCLUDE("tables/DataColumn.h")
    // The store in use (a ShopStore).
    Q_PROPERTY(QObject *store READ storeObject WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(tendaro::ServerList *list READ list CONSTANT)
    // With a "KRA" column when the business has eTIMS on.
    Q_PROPERTY(QQmlListProperty<tendaro::DataColumn> columns READ columns NOTIFY columnsChanged)
    Q_PROPERTY(tendaro::ReceiptPreview *preview READ preview CONSTANT)
    // The credit notes given against the sales, newest first, on their own tab.
    Q_PROPERTY(tendaro::ServerList *creditNotes READ creditNotes CONSTANT)
    Q_PROPERTY(QQmlListProperty<tendaro::DataColumn> creditNoteColumns READ creditNoteColumns NOTIFY columnsChanged)
    // The business's sales are signed by KRA: the lists show each one's state.
    Q_PROPERTY(bool kraShown READ kraShown NOTIFY columnsChanged)
    // The view's cell for the KRA columns: a component with `property var row`.
    Q_PROPERTY(QQmlComponent *kraCell READ kraCell WRITE setKraCell NOTIFY kraCellChanged)
    Q_PROPERTY(bool showingCreditNotes READ showingCreditNotes WRITE setShowingCreditNotes NOTIFY showingCreditNotesChanged)
    // Voiding the sale whose receipt is open.
    Q_PROPERTY(tendaro::SaleVoid *voiding READ voiding CONSTANT)

public:
    explicit SalesModel(QObject *parent = nullptr);
    ~SalesModel() override;

    QObject *storeObject() const;
    void setStore(QObject *store);
    // The business the receipts are from; the application's current one
    // unless a test gives its own.
    void setBusiness(const std::optional<Business> &business);

    ServerList *list() const { return m_list; }
    QQmlListProperty<DataColumn> columns() { return {this, &m_shownColumns}; }
    const QList<DataColumn *> &columnList() const { return m_shownColumns; }
    ReceiptPreview *preview() { return &m_preview; }
    SaleVoid *voiding() { return &m_void; }
    ServerList *creditNotes() const { return m_creditNotes; }
    QQmlListProperty<DataColumn> creditNoteColumns() { return {this, &m_shownCreditNoteColumns}; }
    const QList<DataColumn *> &creditNoteColumnList() const { return m_shownCreditNoteColumns; }
    bool kraShown() const { return m_kraShown; }
    QQmlComponent *kraCell() const { return m_kraCell; }
    void setKraCell(QQmlComponent *cell);
    // A row's KRA state as the view shows it: {text, detail, tone}.
    Q_INVOKABLE static QVariantMap kraLookOf(const QVariantMap &row);
    // The KRA cell's words in an export: "Refused by KRA: <reason>".
    static QString kraText(const QVariantMap &row);
    bool showingCreditNotes() const { return m_showingCreditNotes; }
    // The credit notes' list asks the store only once it is shown.
    void setShowingCreditNotes(bool showing);
    static CreditNote creditNoteOfRow(const QVariantMap &row);
    // What the returns screen finds a credit note's sale by.
    Q_INVOKABLE static QString saleKeyOfCreditNote(const QVariantMap &row);
    // "Cash", "M-Pesa + Customer's account".
    static QString tendersText(const CreditNote &note);

    // A row of the list as the sale it shows.
    static Sale saleOfRow(const QVariantMap &row);
    // Opens the receipt of a row's sale.
    Q_INVOKABLE void openSale(const QVariantMap &row);
    void openSale(const Sale &sale);

    // The cells, for the list and its exports.
    static QString itemsText(const Sale &sale);
    // What came off the sale: its lines' own discounts and the cart's; 0 for none.
    static double discountOf(const Sale &sale);
    static QString paymentText(const Sale &sale);
    static QString statusText(const Sale &sale);

Q_SIGNALS:
    void storeChanged();
    void showingCreditNotesChanged();
    void columnsChanged();
    void kraCellChanged();

private:
    void attachToApplication();
    std::optional<Business> business() const;
    // Shows or hides the KRA columns as the business has eTIMS on or off.
    void followBusiness();
    DataColumn *addColumn(const QString &key, const char *header);
    DataColumn *addCreditNoteColumn(const QString &key, const char *header);

    QPointer<ShopStore> m_store;
    ServerList *m_list;
    QList<DataColumn *> m_columns;
    QList<const char *> m_headers;
    ServerList *m_creditNotes;
    QList<DataColumn *> m_creditNoteColumns;
    QList<const char *> m_creditNoteHeaders;
    QList<DataColumn *> m_shownColumns;
    QList<DataColumn *> m_shownCreditNoteColumns;
    DataColumn *m_kraColumn = nullptr;
    // Narrower widths while the KRA column is there, so that the list still
    // fits a shop's screen; each turn of the column swaps them with the others.
    QList<std::pair<DataColumn *, int>> m_narrower;
    DataColumn *m_kraNoteColumn = nullptr;
    bool m_kraShown = false;
    QPointer<QQmlComponent> m_kraCell;
    bool m_showingCreditNotes = false;
    ReceiptPreview m_preview;
    SaleVoid m_void;
    std::optional<Business> m_business;
    std::function<std::optional<Business>()> m_currentBusiness;
};

} // namespace tendaro

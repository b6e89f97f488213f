#pragma once

#include "TillPrinting.h"
#include "platform/LatestAnswer.h"
#include "records/Business.h"
#include "records/CreditNote.h"
#include "records/RefundMath.h"
#include "records/Sale.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tendaro {

class ShopStore;

namespace returns {

// A reason as stored, in the screen's words; its English source (context
// "ReturnsModel"), else null.
QString reasonLabel(const QString &reason);
const char *reasonLabelSource(const QString &reason);
// A way of paying back ("cash", "mpesa", "account") in the screen's words.
QString methodLabel(const QString &method);
// What the sale took by each way a refund can pay back, in cents: cash less
// the change given, M-Pesa, and the customer's account for what was owed.
QList<std::pair<QString, qint64>> saleTenders(const Sale &sale);
// Thousandths from a typed quantity ("1", "0.5", "1,5"); nothing when it is
// no number or below 0.
std::optional<qint64> readQuantity(const QString &text);

} // namespace returns

// Goods taken back against a sale: the sale found by its receipt number
// (typed or scanned), its lines with what is still returnable, how many of
// each come back and whether to the shelf, why, and how the money goes back.
// What each line gives back is worked out as the store will (RefundMath), so
// the total shown is the total saved.
class ReturnsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *store READ storeObject WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(tendaro::TillPrinting *printing READ printing CONSTANT)
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    // Refused by role: a manager's approval would let this one refund through.
    Q_PROPERTY(bool needsApproval READ needsApproval NOTIFY changed)
    Q_PROPERTY(QString notAllowedText READ notAllowedText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hasSale READ hasSale NOTIFY changed)
    Q_PROPERTY(QString saleTitle READ saleTitle NOTIFY changed)
    Q_PROPERTY(QString saleDetail READ saleDetail NOTIFY changed)
    Q_PROPERTY(bool nothingLeft READ nothingLeft NOTIFY changed)
    Q_PROPERTY(QVariantList reasons READ reasons NOTIFY changed)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(bool otherReason READ otherReason NOTIFY changed)
    Q_PROPERTY(QString reasonText READ reasonText WRITE setReasonText NOTIFY changed)
    Q_PROPERTY(QVariantList methods READ methods NOTIFY changed)
    Q_PROPERTY(QString method READ method WRITE setMethod NOTIFY changed)
    Q_PROPERTY(bool anyMethod READ anyMethod WRITE setAnyMethod NOTIFY changed)
    Q_PROPERTY(bool canChooseAnyMethod READ canChooseAnyMethod NOTIFY changed)
    Q_PROPERTY(bool needsCode READ needsCode NOTIFY changed)
    Q_PROPERTY(QString mpesaCode READ mpesaCode WRITE setMpesaCode NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString doneText READ doneText NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        SoldTextRole,
        ReturnableTextRole,
        ReturnableRole,
        QuantityRole,
        RestockRole,
        AmountTextRole,
        LineErrorRole,
    };

    using PermissionCheck = std::function<bool(const QString &)>;

    explicit ReturnsModel(QObject *parent = nullptr);
    ~ReturnsModel() override;

    QObject *storeObject() const;
    void setStore(QObject *store);
    // Wiring for tests, in place of the application's holders.
    void setBusiness(const std::optional<Business> &business);
    void setCashier(const QString &name) { m_cashier = name; }
    void setPermissionCheck(PermissionCheck can);
    void setSettings(KeyValueSettings *settings) { m_printing.setSettings(settings); }
    void setPrinter(std::unique_ptr<ReceiptPrinter> printer) { m_printing.setPrinter(std::move(printer)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    TillPrinting *printing() { return &m_printing; }
    bool allowed() const;
    QString notAllowedText() const;
    bool busy() const { return m_busy; }
    bool hasSale() const { return m_sale.has_value(); }
    std::optional<Sale> sale() const { return m_sale; }
    QString saleTitle() const;
    QString saleDetail() const;
    bool nothingLeft() const;
    QVariantList reasons() const;
    QString reason() const { return m_reason; }
    void setReason(const QString &reason);
    bool otherReason() const { return m_reason == QLatin1String("other"); }
    QString reasonText() const { return m_reasonText; }
    void setReasonText(const QString &text);
    // [{label, value}] of the ways the money may go back: the sale's own
    // unless any was chosen.
    QVariantList methods() const;
    QString method() const { return m_method; }
    void setMethod(const QString &method);
    bool anyMethod() const { return m_anyMethod; }
    void setAnyMethod(bool any);
    bool canChooseAnyMethod() const;
    bool needsCode() const { return m_method == QLatin1String("mpesa"); }
    QString mpesaCode() const { return m_mpesaCode; }
    void setMpesaCode(const QString &code);
    qint64 totalCents() const;
    QString totalText() const;
    QString summaryText() const;
    // Why what is chosen cannot be paid back yet; empty when it can.
    QString problem() const;
    QString errorText() const { return m_error; }
    QString doneText() const { return m_done; }
    bool canSubmit() const;
    std::optional<CreditNote> lastCreditNote() const { return m_lastNote; }
    // The credit note as it would be asked of the store now.
    CreditNoteInput input() const;

    // Finds the sale by its receipt number, id or client id.
    Q_INVOKABLE void find(const QString &numberOrId) { findNow(numberOrId); }
    QCoro::Task<> findNow(QString numberOrId);
    Q_INVOKABLE void setQuantity(int row, const QString &text);
    Q_INVOKABLE void setRestock(int row, bool restock);
    // Everything still returnable on the line.
    Q_INVOKABLE void returnAll(int row);
    Q_INVOKABLE void payBack() { payBackNow(); }
    QCoro::Task<> payBackNow();
    Q_INVOKABLE void clear();
    // A manager approved the refund of the sale shown: it may go through
    // once, whoever is on duty.
    Q_INVOKABLE void approveOnce();
    bool needsApproval() const { return m_sale && !allowed(); }

Q_SIGNALS:
    void storeChanged();
    void changed();
    void saleFound();
    void creditNoteSaved();

private:
    struct Line
    {
        SaleItem item;
        ReturnableLine returnable;
        QString quantityText;
        bool restock = true;
    };
    // Thousandths chosen on the line, when it is a number within what remains.
    std::optional<qint64> chosen(const Line &line) const;
    QString lineError(const Line &line) const;
    std::optional<LineRefund> refundOf(const Line &line) const;
    qint64 methodLimit(const QString &method) const;
    void setError(const QString &text);
    void lineChanged(int row);
    void chooseDefaultMethod();
    void attachToApplication();

    QPointer<ShopStore> m_store;
    PermissionCheck m_can;
    std::optional<Business> m_business;
    std::function<std::optional<Business>()> m_currentBusiness;
    QString m_cashier;
    TillPrinting m_printing;
    LatestAnswer m_seq;

    std::optional<Sale> m_sale;
    // What earlier credit notes of the sale paid back, cents by method.
    QHash<QString, qint64> m_paidBack;
    QList<Line> m_lines;
    QString m_reason;
    QString m_reasonText;
    QString m_method;
    bool m_anyMethod = false;
    QString m_mpesaCode;
    QString m_error;
    QString m_done;
    bool m_busy = false;
    bool m_approvedOnce = false;
    std::optional<CreditNote> m_lastNote;
};

} // namespace tendaro

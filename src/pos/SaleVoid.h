#pragma once

#include "records/Business.h"
#include "records/Sale.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tendaro {

class ShopStore;

// Voiding a sale from the sales list. Only a sale of the shift still open,
// with none of its goods given back yet, is offered; the cashier gives a
// reason and confirms. Without the right to void, a manager's approval on a
// till taken over by PIN lets this one void through.
class SaleVoid : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sales list holds its SaleVoid")
    // The sale opened may be voided: its receipt offers "Void sale".
    Q_PROPERTY(bool offered READ offered NOTIFY changed)
    // The confirmation is up.
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(bool needsApproval READ needsApproval NOTIFY changed)
    Q_PROPERTY(QString notAllowedText READ notAllowedText NOTIFY changed)
    // What a manager's approval records: {what, receipt, amount}.
    Q_PROPERTY(QVariantMap approvalDetails READ approvalDetails NOTIFY changed)

public:
    using PermissionCheck = std::function<bool(const QString &)>;
    using BusinessSource = std::function<std::optional<Business>()>;

    explicit SaleVoid(QObject *parent = nullptr);

    void setStore(ShopStore *store);
    // Who may void, the business (its role) and the day's start offline;
    // the application's own unless a test gives them.
    void setPermissionCheck(PermissionCheck can);
    void setBusinessSource(BusinessSource business);

    bool offered() const { return m_offered; }
    bool isOpen() const { return m_open; }
    QString title() const;
    QString detail() const;
    QString reason() const { return m_reason; }
    void setReason(const QString &reason);
    QString error() const { return m_error; }
    bool busy() const { return m_busy; }
    bool allowed() const;
    bool needsApproval() const { return m_open && !allowed(); }
    QString notAllowedText() const;
    QVariantMap approvalDetails() const;

    // A sale was opened from the list: finds out whether it may be voided.
    // The latest sale wins over an earlier one still being looked at.
    QCoro::Task<> consider(Sale sale);
    // Nothing is offered (the receipt closed).
    void forget();

    Q_INVOKABLE void begin();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void approveOnce();
    Q_INVOKABLE void confirm() { confirmNow(); }
    QCoro::Task<bool> confirmNow();

Q_SIGNALS:
    void changed();
    // The sale is void; the list shows it so.
    void voided(const QString &message);

private:
    QPointer<ShopStore> m_store;
    PermissionCheck m_can;
    BusinessSource m_business;
    std::optional<Sale> m_sale;
    int m_sequence = 0;
    bool m_offered = false;
    bool m_open = false;
    bool m_busy = false;
    bool m_approvedOnce = false;
    QString m_reason;
    QString m_error;
};

} // namespace tendaro

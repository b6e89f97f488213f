#pragma once

#include "records/Sale.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

struct PaymentRow
{
    QString method = QStringLiteral("cash"); // "cash" or "mpesa"
    QString amount; // as typed
    QString reference; // the M-Pesa code, upper-cased
    QString referenceWarning; // the code was seen on another sale
};

// The payment rows of the till and what they add up to against the total:
// tendered, left, change, covered, and the texts the cart pane shows.
class PaymentRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The till owns its payment rows")
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString pillText READ pillText NOTIFY changed)
    // Tone::Warning while something is left to pay, else Tone::Success.
    Q_PROPERTY(int pillTone READ pillTone NOTIFY changed)
    Q_PROPERTY(QString warning READ warning NOTIFY changed)
    Q_PROPERTY(bool anyTendered READ anyTendered NOTIFY changed)
    Q_PROPERTY(bool covered READ covered NOTIFY changed)
    Q_PROPERTY(bool referencesValid READ referencesValid NOTIFY changed)

public:
    static constexpr double kCoverMargin = 0.0001;

    enum Role {
        MethodRole = Qt::UserRole + 1,
        AmountRole,
        NumberRole,
        LabelRole,
        SwitchLabelRole,
        AmountLabelRole,
        RemoveLabelRole,
        PlaceholderRole,
        ReferenceRole,
        ReferenceErrorRole,
        ReferenceWarningRole,
        TakesReferenceRole, // M-Pesa keeps the customer's confirmation code
    };

    explicit PaymentRows(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<PaymentRow> &rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }

    void setTotal(double total);
    double total() const { return m_total; }
    double tendered() const;
    double left() const;
    // Negative: still due.
    double change() const;
    bool anyTendered() const;
    bool covered() const;
    // No M-Pesa row holds a code that is not one.
    bool referencesValid() const;
    // Why a code is not an M-Pesa confirmation code; empty when it is one or
    // when nothing was typed.
    static QString referenceError(const QString &code);

    QString title() const;
    QString pillText() const;
    int pillTone() const;
    QString warning() const;

    // The rows with an amount above 0, amounts as typed (blanks trimmed).
    QList<SalePayment> payments() const;
    // The first row's method, or cash.
    QString firstMethod() const;

    Q_INVOKABLE void setMethod(int row, const QString &method);
    Q_INVOKABLE void setAmount(int row, const QString &amount);
    Q_INVOKABLE void setReference(int row, const QString &code);
    void setReferenceWarning(int row, const QString &warning);
    // M-Pesa when a row already takes cash, else cash; prefilled with what is left.
    Q_INVOKABLE void addRow();
    // Never fewer than one row.
    Q_INVOKABLE void removeRow(int row);
    // One cash row with no amount.
    void reset();

Q_SIGNALS:
    void changed();
    // A row's code was changed to a well-formed one.
    void referenceEntered(int row, const QString &code);

private:
    QList<PaymentRow> m_rows{PaymentRow{}};
    double m_total = 0;
};

} // namespace tendaro

#pragma once

#include "records/Sale.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tendaro {

struct PaymentRow
{
    QString method = QStringLiteral("cash"); // "cash" or "mpesa"
    QString amount; // as typed
    QString reference; // the M-Pesa code, upper-cased
    QString referenceWarning; // the code was seen on another sale

    // M-Pesa through the service. key: the row's own, kept while rows come
    // and go above it.
    int key = 0;
    QString mpesaState; // empty, or a PaymentRows::kRequest… state
    QString mpesaText; // what the state means, in plain words
    int secondsLeft = 0; // while waiting on the customer's phone
    QString requestId;
    bool locked = false; // paid or picked: method, amount and code stay
    QString transId; // the payment to the shop claimed for the sale when it is charged
    bool verified = false; // the code is one M-Pesa paid the shop
    QString mpesaAmount; // what M-Pesa says was paid, once verified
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
    // The first M-Pesa row still open to a request or a payment, else -1.
    Q_PROPERTY(int firstMpesaRow READ firstMpesaRow NOTIFY changed)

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
        RequestStateRole,
        RequestTextRole,
        RequestToneRole,
        CountdownRole,
        LockedRole,
        VerifiedRole,
        AmountWarningRole,
        PickedRole, // locked by a payment chosen from the list, which can be let go
        CodeLockedRole, // the code came from M-Pesa itself
    };

    // The states of a payment request on a row: on its way, waiting on the
    // customer's phone, and how it ended (given up: cancelled at the till;
    // unavailable: no service to ask).
    static constexpr auto kRequestSending = "sending";
    static constexpr auto kRequestWaiting = "waiting";
    static constexpr auto kRequestPaid = "paid";
    static constexpr auto kRequestCancelled = "cancelled";
    static constexpr auto kRequestFailed = "failed";
    static constexpr auto kRequestNoAnswer = "no_answer";
    static constexpr auto kRequestGivenUp = "given_up";
    static constexpr auto kRequestUnavailable = "unavailable";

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

    // A row by its key; -1 when it is gone.
    int rowOfKey(int key) const;
    // Changes a row's M-Pesa fields (or any other) and tells the views.
    void edit(int row, const std::function<void(PaymentRow &)> &change);
    // A request waits for its answer on some row: nothing can be charged then.
    bool waiting() const;
    int firstMpesaRow() const;
    // The amount a row pays: as typed, or the whole total for a lone row left blank.
    double amountOf(int row) const;
    // The sale in progress's client id, made when first asked for; empty
    // before. The payment rows starting again forget it.
    QString saleKey();
    QString currentSaleKey() const { return m_saleKey; }

Q_SIGNALS:
    void changed();
    // A row's code was changed to a well-formed one.
    void referenceEntered(int row, const QString &code);

private:
    int nextKey() { return ++m_lastKey; }

    QList<PaymentRow> m_rows{PaymentRow{}};
    double m_total = 0;
    int m_lastKey = 0;
    QString m_saleKey;
};

} // namespace tendaro

#pragma once

#include "records/MpesaRequest.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tendaro {

class PaymentRows;
class ShopStore;

// Recent payments to the shop's own number that no sale has taken yet, as
// the picker lists them.
class MpesaPaymentList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The till's M-Pesa holds its list")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, PhoneRole, AmountRole, TimeRole, CodeRole, LabelRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_payments.size()); }
    const QList<MpesaPayment> &payments() const { return m_payments; }
    void setPayments(QList<MpesaPayment> payments);

    // "14:05" from M-Pesa's yyyyMMddHHmmss, or from when the service heard of it.
    static QString timeText(const MpesaPayment &payment);

Q_SIGNALS:
    void countChanged();

private:
    QList<MpesaPayment> m_payments;
};

// M-Pesa at the till through the service: a payment request to the
// customer's phone for a row (the phone entry, then the row's state while
// the till asks the service how it stands), the picker of payments made to
// the shop's number, and typed codes checked against those payments.
class MpesaTill : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the till")
    Q_PROPERTY(bool phoneOpen READ phoneOpen NOTIFY phoneChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY phoneChanged)
    Q_PROPERTY(QString amountText READ amountText NOTIFY phoneChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY phoneChanged)
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY pickerChanged)
    Q_PROPERTY(bool pickerLoading READ pickerLoading NOTIFY pickerChanged)
    // The picker's empty state or why the list could not come.
    Q_PROPERTY(QString pickerText READ pickerText NOTIFY pickerChanged)
    Q_PROPERTY(tendaro::MpesaPaymentList *received READ received CONSTANT)

public:
    // How long the customer has to answer on the phone, and how often the
    // service is asked meanwhile.
    static constexpr int kWaitSeconds = 60;
    static constexpr int kPollMs = 2000;

    explicit MpesaTill(PaymentRows &rows, QObject *parent = nullptr);

    void setStore(ShopStore *store) { m_store = store; }
    // Whether the service can be reached now; by default it is assumed so.
    void setOnlineCheck(std::function<bool()> online) { m_online = std::move(online); }
    // The sale's customer's phone, the entry's first text.
    void setCustomerPhone(const QString &phone) { m_customerPhone = phone; }
    // Tests: the ask interval, the countdown's tick and its length.
    void setTiming(int pollMs, int tickMs, int waitSeconds);

    // A Safaricom number as M-Pesa takes it (2547…, 2541…) from 07…, 01…,
    // +254… or 254… with spaces or dashes; empty when it is not one.
    static QString normalisePhone(const QString &typed);

    bool phoneOpen() const { return m_phoneRow >= 0; }
    QString phone() const { return m_phone; }
    void setPhone(const QString &phone);
    QString phoneError() const { return m_phoneError; }
    QString amountText() const;
    bool sending() const { return m_sending; }

    bool pickerOpen() const { return m_pickerRow >= 0; }
    bool pickerLoading() const { return m_pickerLoading; }
    QString pickerText() const { return m_pickerText; }
    MpesaPaymentList *received() { return &m_received; }

    // The phone entry for an M-Pesa row; false (and the row says why) when
    // the service cannot be reached, or when the row takes no request now.
    Q_INVOKABLE bool openRequest(int row);
    Q_INVOKABLE void sendRequest();
    Q_INVOKABLE void closePhone();
    // The till stops waiting; a payment that comes after all shows in the picker.
    Q_INVOKABLE void cancelRequest(int row);
    // Asks M-Pesa itself again how a request with no answer stands.
    Q_INVOKABLE void checkAgain(int row);

    Q_INVOKABLE bool openPicker(int row);
    Q_INVOKABLE void pick(int index);
    Q_INVOKABLE void closePicker();
    // Lets a picked payment go from its row.
    Q_INVOKABLE void release(int row);

    // The first M-Pesa row that can take a request or a payment, else -1.
    int openMpesaRow() const;

    // A well-formed code typed on a row: verified when the shop received it.
    QCoro::Task<> verify(int row, QString code);

Q_SIGNALS:
    void phoneChanged();
    void pickerChanged();

private:
    QCoro::Task<> send(int key, QString phone, QString amount);
    QCoro::Task<> poll(int key, bool check);
    QCoro::Task<> loadPicker();
    void apply(int key, const MpesaRequest &request, bool final);
    void tick();
    void pollAll();
    void updateTimers();
    void markUnavailable(int row, const QString &text);
    double requestAmount(int row) const;
    bool online() const { return !m_online || m_online(); }

    PaymentRows &m_rows;
    QPointer<ShopStore> m_store;
    std::function<bool()> m_online;
    QString m_customerPhone;

    int m_phoneRow = -1;
    QString m_phone;
    QString m_phoneError;
    bool m_sending = false;

    int m_pickerRow = -1;
    bool m_pickerLoading = false;
    QString m_pickerText;
    MpesaPaymentList m_received;

    QSet<int> m_polling; // rows' keys with an ask under way
    QTimer m_pollTimer;
    QTimer m_tickTimer;
    int m_waitSeconds = kWaitSeconds;
};

} // namespace tendaro

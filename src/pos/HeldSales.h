#pragma once

#include "HeldCartBody.h"
#include "records/HeldCart.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tendaro {

class CartModel;
class ShopStore;

// Sales put aside while the customer fetches something: the hold dialog (an
// optional name), the list of held carts and taking one back into the cart,
// priced again from the store. The till gives it the cart's content and
// takes a resumed cart back through two hooks.
class HeldSales : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The till owns its held sales")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool holdOpen READ holdOpen NOTIFY stateChanged)
    Q_PROPERTY(QString holdName READ holdName WRITE setHoldName NOTIFY stateChanged)
    Q_PROPERTY(QString holdDescription READ holdDescription NOTIFY stateChanged)
    Q_PROPERTY(bool listOpen READ listOpen NOTIFY stateChanged)
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY stateChanged)
    // A question the list asks before it acts (discard, hold the cart first); empty when none.
    Q_PROPERTY(QString question READ question NOTIFY stateChanged)
    Q_PROPERTY(QString questionAction READ questionAction NOTIFY stateChanged)
    Q_PROPERTY(bool questionDanger READ questionDanger NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    // What changed in the last resumed cart: new prices, products left out.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        AgeRole,
        ItemsRole,
        TotalRole,
        HeldByRole,
        CurrentRole,
        HereRole
    };

    explicit HeldSales(CartModel &cart, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setStore(ShopStore *store);
    // The cart with its customer, for holding; and a cart to sell, with the
    // customer it was held with.
    void setCapture(std::function<HeldCartContent()> capture) { m_capture = std::move(capture); }
    void setRestore(std::function<void(const HeldCartContent &)> restore) { m_restore = std::move(restore); }
    // Who holds: the cashier on duty.
    void setHolder(std::function<QString()> holder) { m_holder = std::move(holder); }

    int count() const { return int(m_carts.size()); }
    const QList<HeldCart> &carts() const { return m_carts; }
    // The held carts of this till, for closing its shift.
    QList<HeldCart> heldHere() const;
    // The same for the close-shift dialog: [{title, total}].
    QVariantList heldHereRows() const;

    bool holdOpen() const { return m_holdOpen; }
    QString holdName() const { return m_holdName; }
    void setHoldName(const QString &name);
    QString holdDescription() const;
    bool listOpen() const { return m_listOpen; }
    int current() const { return m_current; }
    void setCurrent(int row);
    QString question() const;
    QString questionAction() const;
    bool questionDanger() const { return m_asking == Asking::Discard; }
    QString error() const { return m_error; }
    bool busy() const { return m_busy; }
    QString notice() const { return m_notice; }

    // The hold dialog, for a cart with lines; false when there is nothing to hold.
    Q_INVOKABLE bool startHold();
    Q_INVOKABLE void confirmHold();
    Q_INVOKABLE void cancelHold();
    QCoro::Task<bool> hold(QString name);

    Q_INVOKABLE void openList();
    Q_INVOKABLE void closeList();
    // Resume a row: asks to hold the cart first when it has lines.
    Q_INVOKABLE void resume(int row);
    // Asks first.
    Q_INVOKABLE void discard(int row);
    Q_INVOKABLE void answer(bool yes);
    // A key in the list: arrows move, Enter resumes (or says yes), Delete
    // asks to discard, Escape says no or closes.
    Q_INVOKABLE bool handleListKey(int key);
    Q_INVOKABLE void dismissNotice();

    QCoro::Task<> reload();
    QCoro::Task<bool> resumeNow(QString id);
    // Discards these carts (closing a shift).
    QCoro::Task<> discardAll(QList<HeldCart> carts);

    // The age of a cart held at `heldAt` as the list shows it: "just now", "12 min", "1 h 5 min".
    static QString ageText(const QString &heldAt, const QDateTime &now);

Q_SIGNALS:
    void countChanged();
    void stateChanged();
    void noticeChanged();
    // A dialog closed: the search takes the keyboard back.
    void closed();

private:
    enum class Asking { None, Discard, HoldFirst };
    void setError(const QString &text);
    void setBusy(bool busy);
    void setNotice(const QString &text);
    void ask(Asking asking, int row);
    QCoro::Task<> holdFirstThenResume(QString id);
    QCoro::Task<> discardNow(QString id);
    QString titleOf(int row) const;

    CartModel &m_cart;
    QPointer<ShopStore> m_store;
    std::function<HeldCartContent()> m_capture;
    std::function<void(const HeldCartContent &)> m_restore;
    std::function<QString()> m_holder;
    QList<HeldCart> m_carts;
    bool m_holdOpen = false;
    QString m_holdName;
    bool m_listOpen = false;
    int m_current = -1;
    Asking m_asking = Asking::None;
    int m_askingRow = -1;
    QString m_error;
    bool m_busy = false;
    QString m_notice;
    int m_reloadSeq = 0;
};

} // namespace tendaro

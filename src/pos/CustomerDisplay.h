#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

class CartModel;
class TillModel;

// What the customer's screen shows, following the till live: the cart while
// it fills, what was paid and what is due or given back during payment, the
// thanks with the change for a few seconds after the sale, else a welcome.
// Every text is made when read; a change of the till only tells the view.
class CustomerDisplay : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("pos/TillModel.h")
    Q_PROPERTY(tendaro::TillModel *till READ till WRITE setTill NOTIFY tillChanged)
    Q_PROPERTY(tendaro::CartModel *cart READ cart NOTIFY tillChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString shopName READ shopName NOTIFY changed)
    Q_PROPERTY(QString welcomeText READ welcomeText NOTIFY changed)
    Q_PROPERTY(QString itemCountText READ itemCountText NOTIFY changed)
    // The row the list keeps in view: the line last added to.
    Q_PROPERTY(int focusRow READ focusRow NOTIFY changed)
    Q_PROPERTY(QString totalLabel READ totalLabel NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(bool discountVisible READ discountVisible NOTIFY changed)
    Q_PROPERTY(QString subtotalLabel READ subtotalLabel NOTIFY changed)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY changed)
    Q_PROPERTY(QString discountLabel READ discountLabel NOTIFY changed)
    Q_PROPERTY(QString discountText READ discountText NOTIFY changed)
    Q_PROPERTY(QString paidLabel READ paidLabel NOTIFY changed)
    Q_PROPERTY(QString paidText READ paidText NOTIFY changed)
    // "Change" or "Due", with its amount and Tone::Success or Tone::Error.
    Q_PROPERTY(QString dueLabel READ dueLabel NOTIFY changed)
    Q_PROPERTY(QString dueText READ dueText NOTIFY changed)
    Q_PROPERTY(int dueTone READ dueTone NOTIFY changed)
    Q_PROPERTY(QString thankYouText READ thankYouText NOTIFY changed)
    // The sale just made: "Change KES 35.00", empty when nothing was given back.
    Q_PROPERTY(QString saleChangeText READ saleChangeText NOTIFY changed)
    Q_PROPERTY(int thankYouMs READ thankYouMs WRITE setThankYouMs NOTIFY thankYouMsChanged)

public:
    enum Phase { Idle, Cart, Paying, ThankYou };
    Q_ENUM(Phase)

    static constexpr int kThankYouMs = 6000;

    // Follows the till the screen last opened, until a till is set.
    explicit CustomerDisplay(QObject *parent = nullptr);
    ~CustomerDisplay() override;

    // A till just made tells every display that follows along.
    static void announce(TillModel *till);

    TillModel *till() const { return m_till; }
    void setTill(TillModel *till);
    CartModel *cart() const;

    Phase phase() const;
    QString shopName() const;
    QString welcomeText() const;
    QString itemCountText() const;
    int focusRow() const;
    QString totalLabel() const;
    QString totalText() const;
    bool discountVisible() const;
    QString subtotalLabel() const;
    QString subtotalText() const;
    QString discountLabel() const;
    QString discountText() const;
    QString paidLabel() const;
    QString paidText() const;
    QString dueLabel() const;
    QString dueText() const;
    int dueTone() const;
    QString thankYouText() const;
    QString saleChangeText() const;

    int thankYouMs() const { return m_thankYou.interval(); }
    void setThankYouMs(int ms);

Q_SIGNALS:
    void tillChanged();
    void changed();
    void thankYouMsChanged();

private:
    void follow(TillModel *till);
    void onSaleCompleted();
    void onCartChanged();

    QPointer<TillModel> m_till;
    bool m_following = true;
    QTimer m_thankYou;
    double m_saleChange = 0;
};

} // namespace tendaro

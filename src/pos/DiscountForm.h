#pragma once

#include "CartModel.h"
#include "records/Business.h"
#include "records/TaxMath.h"
#include "shell/CashierOnDuty.h"

#include <QObject>
#include <QSet>
#include <QVariantMap>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tendaro {

namespace discounts {

inline constexpr auto kGiveDiscount = "giveDiscount";
inline constexpr auto kOverridePrice = "overridePrice";

// The business with the limits every role has when it set none.
Business withDefaultLimits(Business business);
// Empty when the signed-in role may take `off` cents off `base`; else the
// sentence that says who may ("Discounts above 5 % need a manager or the owner.").
QString limitProblem(const Business &business, qint64 off, qint64 base);
QString noDiscountKeyText();
QString noOverrideKeyText();

} // namespace discounts

// The dialog that gives the current line a discount or a price of its own,
// or the cart its discount: what the cashier types, what it takes off,
// whether the signed-in role may give it, and the applying. A "%" typed
// makes it a percent; empty (or nothing off) takes the discount away.
class DiscountForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The till owns its discount form")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(int mode READ mode NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(bool percentAllowed READ percentAllowed NOTIFY changed)
    Q_PROPERTY(bool percent READ percent WRITE setPercent NOTIFY changed)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(QString valueLabel READ valueLabel NOTIFY changed)
    Q_PROPERTY(QString valueHelp READ valueHelp NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QString previewText READ previewText NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    // Refused by role (no right, or above its limit): a manager may approve it.
    Q_PROPERTY(bool needsApproval READ needsApproval NOTIFY changed)
    Q_PROPERTY(QString approvalPermission READ approvalPermission NOTIFY changed)
    Q_PROPERTY(QVariantMap approvalDetails READ approvalDetails NOTIFY changed)

public:
    enum Mode { LineDiscount, CartDiscount, PriceOverride };
    Q_ENUM(Mode)
    using PermissionCheck = std::function<bool(const QString &)>;

    explicit DiscountForm(CartModel &cart, QObject *parent = nullptr);

    void setBusiness(const std::optional<Business> &business);
    void setPermissionCheck(PermissionCheck can) { m_can = std::move(can); }
    // The owner may do anything in the business, also where a service that
    // knows no discount keys leaves them out of its answer.
    bool can(const char *key) const
    {
        if (const std::optional<bool> duty = CashierOnDuty::dutyCan(QString::fromLatin1(key)))
            return *duty;
        return m_business.role == QLatin1String("owner") || !m_can || m_can(QString::fromLatin1(key));
    }

    bool isOpen() const { return m_open; }
    int mode() const { return m_mode; }
    QString title() const;
    QString description() const;
    bool allowed() const;
    bool percentAllowed() const { return m_mode != PriceOverride; }
    bool percent() const { return m_percent; }
    void setPercent(bool percent);
    QString value() const { return m_value; }
    void setValue(const QString &text);
    QString reason() const { return m_reason; }
    void setReason(const QString &text);
    QString valueLabel() const;
    QString valueHelp() const;
    QString placeholder() const;
    QString previewText() const;
    QString error() const;
    bool canSubmit() const;
    bool needsApproval() const;
    QString approvalPermission() const;
    QVariantMap approvalDetails() const;
    // A manager approved what the dialog holds: the right for this once,
    // within the approver's role's limit. The line (or the cart) keeps it
    // until the cart is emptied.
    Q_INVOKABLE void approveOnce();

    // Opens the dialog for a line (the cart's current one when row is -1)
    // or for the cart; false when there is nothing to open it on.
    Q_INVOKABLE bool start(int mode, int row = -1);
    // Applies what was typed; false when it cannot be applied.
    Q_INVOKABLE bool submit();
    Q_INVOKABLE void dismiss();

    // Why the cart as it stands may not be charged by this role (a
    // discount above its limit, say after lines were taken out), else empty.
    QString cartProblem() const;

Q_SIGNALS:
    void changed();
    // Applied or left: the till takes the keyboard back.
    void closed();

private:
    struct Outcome
    {
        bool valid = false; // a number, or nothing (which takes the discount off)
        QString error;
        Discount discount; // for a discount
        std::optional<qint64> price; // for an override
        qint64 off = 0; // what the line (or the cart) loses in all, cents
        qint64 base = 0; // of what: the list total of the line, the cart after line discounts
        qint64 after = 0; // the line's or the cart's total after it
    };
    Outcome outcome() const;
    const Business &business() const { return m_business; }
    // The business with the role whose limits apply: the member's on duty
    // on a till taken over by PIN.
    Business limitsOfDuty() const;

    CartModel &m_cart;
    PermissionCheck m_can;
    Business m_business;
    bool m_open = false;
    int m_mode = LineDiscount;
    int m_row = -1;
    QString m_key; // the line's product, in case the rows move while it is open
    bool m_percent = false;
    QString m_value;
    QString m_reason;
    bool m_approvedRight = false;
    QString m_approverRole; // whose limits apply once approved
    QSet<QString> m_approvedKeys; // lines (and "cart") given with an approval
};

} // namespace tendaro

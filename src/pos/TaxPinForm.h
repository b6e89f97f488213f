#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tendaro {

// The dialog that gives the sale its buyer's KRA PIN: what the cashier
// types, checked as KRA writes a PIN (a letter, 9 digits, a letter), and
// whether it is kept on the chosen customer too. Empty takes the PIN off
// this sale.
class TaxPinForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The till owns its KRA PIN form")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY changed)
    Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY changed)
    Q_PROPERTY(bool saveToCustomer READ saveToCustomer WRITE setSaveToCustomer NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    explicit TaxPinForm(QObject *parent = nullptr);

    // The PIN in capitals, from text as typed ("p051234567x "); nothing
    // when it is not one. Empty text gives an empty PIN.
    static std::optional<QString> normalised(const QString &typed);
    static QString formatError();

    bool isOpen() const { return m_open; }
    QString description() const;
    QString pin() const { return m_pin; }
    void setPin(const QString &text);
    bool hasCustomer() const { return !m_customerName.isEmpty(); }
    bool saveToCustomer() const { return m_save; }
    void setSaveToCustomer(bool save);
    QString error() const;
    bool canSubmit() const { return m_open && normalised(m_pin).has_value(); }

    // Opens on the PIN the sale has now, for the customer named (empty for
    // a walk-in sale).
    void start(const QString &currentPin, const QString &customerName);
    // Applies what was typed; false when it is no PIN.
    Q_INVOKABLE bool submit();
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();
    // The PIN for the sale (empty: none), and whether the customer keeps it.
    void applied(const QString &pin, bool saveToCustomer);
    // Applied or left: the till takes the keyboard back.
    void closed();

private:
    bool m_open = false;
    QString m_pin;
    QString m_customerName;
    bool m_save = true;
};

} // namespace tendaro

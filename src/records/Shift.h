#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tendaro {

struct Shift
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QVariant user_id READ userIdValue)
    Q_PROPERTY(QString user_name MEMBER user_name)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString opened_at MEMBER opened_at)
    Q_PROPERTY(QString opening_float MEMBER opening_float)
    Q_PROPERTY(QString opening_notes MEMBER opening_notes)
    Q_PROPERTY(QVariant closed_at READ closedAtValue)
    Q_PROPERTY(QVariant closing_cash READ closingCashValue)
    Q_PROPERTY(QVariant expected_cash READ expectedCashValue)
    Q_PROPERTY(QVariant cash_difference READ cashDifferenceValue)
    Q_PROPERTY(QVariant cash_refunds READ cashRefundsValue)
    Q_PROPERTY(QString closing_notes MEMBER closing_notes)
    Q_PROPERTY(double sale_count MEMBER sale_count)
    Q_PROPERTY(QString sales_total MEMBER sales_total)
    Q_PROPERTY(QVariantMap payments READ paymentsValue)

public:
    QString id;
    std::optional<QString> user_id;
    QString user_name;
    QString status = QStringLiteral("open"); // "open" or "closed"
    QString opened_at;
    QString opening_float = QStringLiteral("0");
    QString opening_notes;
    std::optional<QString> closed_at;
    std::optional<QString> closing_cash;
    std::optional<QString> expected_cash;
    std::optional<QString> cash_difference;
    // Cash paid back on credit notes, already out of the expected cash;
    // none from a service that does not say.
    std::optional<QString> cash_refunds;
    QString closing_notes;
    double sale_count = 0;
    QString sales_total = QStringLiteral("0");
    QMap<QString, QString> payments; // payment method -> money
    // The methods in the server's order ("payment_methods"); a JSON object
    // keeps none, and a service that sends no list leaves this empty.
    QStringList payment_order;
    // The methods in the server's order where known, then the rest by name.
    QStringList paymentMethods() const;

    static Shift fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    QVariant userIdValue() const;
    QVariant closedAtValue() const;
    QVariant closingCashValue() const;
    QVariant expectedCashValue() const;
    QVariant cashDifferenceValue() const;
    QVariant cashRefundsValue() const;
    QVariantMap paymentsValue() const;

    bool operator==(const Shift &) const = default;
};

} // namespace tendaro

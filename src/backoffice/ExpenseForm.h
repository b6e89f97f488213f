#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// The add-expense form, held as typed until an expense is saved.
class ExpenseForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The expenses screen owns its form")
    Q_PROPERTY(QString title MEMBER m_title NOTIFY changed)
    Q_PROPERTY(QString amount MEMBER m_amount NOTIFY changed)
    Q_PROPERTY(QString category MEMBER m_category NOTIFY changed)
    Q_PROPERTY(QString payment_method MEMBER m_paymentMethod NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    explicit ExpenseForm(QObject *parent = nullptr);

    bool canSubmit() const { return !m_title.trimmed().isEmpty() && !m_amount.isEmpty(); }
    // Exactly as held: nothing trimmed, the amount left as text.
    QJsonObject input() const;
    Q_INVOKABLE void reset();

    void setField(const char *name, const QString &value) { setProperty(name, value); }

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    QString m_amount;
    QString m_category;
    QString m_paymentMethod;
};

} // namespace tendaro

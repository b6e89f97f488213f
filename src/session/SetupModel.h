#pragma once

#include "BusinessProvider.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// The business creation screen ("/setup"): picks an existing business when
// there is one, else offers the form for a new one.
class SetupModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tendaro::BusinessProvider *businesses READ businesses WRITE setBusinesses NOTIFY businessesChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY valuesChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY valuesChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool showForm READ showForm NOTIFY stateChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY stateChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)

public:
    explicit SetupModel(QObject *parent = nullptr);
    explicit SetupModel(BusinessProvider *businesses, QObject *parent = nullptr);

    BusinessProvider *businesses() const { return m_businesses; }
    void setBusinesses(BusinessProvider *businesses);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString phone() const { return m_phone; }
    void setPhone(const QString &phone);
    bool loading() const;
    bool showForm() const;
    bool submitting() const { return m_submitting; }
    bool canSubmit() const { return !m_submitting && !m_name.trimmed().isEmpty(); }
    QString errorMessage() const { return m_error; }

    // Call once the screen is shown; from then on it follows the business state.
    Q_INVOKABLE void open();
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void businessesChanged();
    void valuesChanged();
    void stateChanged();
    void navigate(const QString &path, const QVariantMap &params, bool replace);
    void submitted();

private:
    void evaluate();
    bool hasChoiceOrCandidate() const;

    QPointer<BusinessProvider> m_businesses;
    QString m_name;
    QString m_phone;
    QString m_error;
    bool m_open = false;
    bool m_left = false;
    bool m_submitting = false;
};

} // namespace tendaro

#pragma once

#include "store/ShopStore.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tendaro {



// What every back-office screen holds: the store it works through and the
// one error line under its title.
class BackOfficeScreen : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // The store in use (a ShopStore).
    Q_PROPERTY(QObject *store READ storeObject WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit BackOfficeScreen(QObject *parent = nullptr);
    ~BackOfficeScreen() override;

    QObject *storeObject() const;
    ShopStore *store() const { return m_store; }
    void setStore(QObject *store);

    QString error() const { return m_error; }
    void setError(const QString &error);
    Q_INVOKABLE void clearError() { setError(QString()); }

Q_SIGNALS:
    void storeChanged();
    void errorChanged();

protected:
    // The store, or a failure a screen can show when there is none yet.
    ShopStore &requireStore() const;

private:
    QPointer<ShopStore> m_store;
    QString m_error;
};

// The error line's text for the failure being handled.
QString currentErrorText();

} // namespace tendaro

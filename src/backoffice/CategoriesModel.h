#pragma once

#include "BackOfficeModel.h"

#include <QCoroTask>

namespace tendaro {

// The categories screen: the add form over the paged list, and deleting a
// category at once, without a question.
// The base is named in full: Qt 6.4's type registrar drops a base it cannot
// find by its bare name, and the views' tools then miss its properties.
class CategoriesModel : public tendaro::BackOfficeModel
{
    Q_OBJECT
    QML_ELEMENT
    // Whether the rows have their Delete button.
    Q_PROPERTY(bool canDelete READ canDelete WRITE setCanDelete NOTIFY canDeleteChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY nameChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit CategoriesModel(QObject *parent = nullptr);
    ~CategoriesModel() override;

    bool canDelete() const { return m_canDelete; }
    void setCanDelete(bool can);

    QString name() const { return m_name; }
    void setName(const QString &name);
    bool canAdd() const { return !m_name.trimmed().isEmpty(); }
    bool busy() const { return m_busy; }

    Q_INVOKABLE void add();
    QCoro::Task<> addCategory();
    Q_INVOKABLE void remove(const QString &id);
    QCoro::Task<> removeCategory(QString id);

Q_SIGNALS:
    void canDeleteChanged();
    void nameChanged();
    void busyChanged();

private:
    void setBusy(bool busy);

    bool m_canDelete = false;
    QString m_name;
    bool m_busy = false;
};

} // namespace tendaro

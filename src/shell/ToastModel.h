#pragma once

#include "Tone.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// Short notices in a corner of the window; each goes away by itself.
class ToastModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the ToastModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Starts above Qt::UserRole to stay clear of Qt's own roles.
    enum Role { IdRole = Qt::UserRole + 1, TextRole, ToneRole };

    static constexpr int kLifetimeMs = 5000;

    explicit ToastModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_toasts.size()); }

    Q_INVOKABLE void show(const QString &text, tendaro::Tone::Value tone = Tone::Info);
    Q_INVOKABLE void dismiss(int id);
    QString textAt(int row) const { return m_toasts.value(row).text; }
    Tone::Value toneAt(int row) const { return m_toasts.value(row).tone; }

Q_SIGNALS:
    void countChanged();

private:
    struct Toast
    {
        int id = 0;
        QString text;
        Tone::Value tone = Tone::Info;
    };
    QList<Toast> m_toasts;
    // Goes up with each notice and is not lowered by a removal, so a pending timer does not hit a
    // later notice.
    int m_nextId = 1;
};

} // namespace tendaro

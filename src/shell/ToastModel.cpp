#include "ToastModel.h"

namespace tendaro {

ToastModel::ToastModel(QObject *parent) : QAbstractListModel(parent) {}

int ToastModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_toasts.size()); }

QVariant ToastModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_toasts.size())
        return {};
    const Toast &toast = m_toasts.at(index.row());
    switch (role) {
    case IdRole:
        return toast.id;
    case TextRole:
        return toast.text;
    case ToneRole:
        return toast.tone;
    default:
        return {};
    }
}

QHash<int, QByteArray> ToastModel::roleNames() const
{
    return {{IdRole, "toastId"}, {TextRole, "text"}, {ToneRole, "tone"}};
}

void ToastModel::show(const QString &text, Tone::Value tone)
{
    const int id = m_nextId++;
    beginInsertRows({}, int(m_toasts.size()), int(m_toasts.size()));
    m_toasts.append(Toast{id, text, tone});
    endInsertRows();
    Q_EMIT countChanged();
    QTimer::singleShot(kLifetimeMs, this, [this, id] { dismiss(id); });
}

void ToastModel::dismiss(int id)
{
    for (int row = 0; row < m_toasts.size(); ++row) {
        if (m_toasts.at(row).id != id)
            continue;
        beginRemoveRows({}, row, row);
        m_toasts.removeAt(row);
        endRemoveRows();
        Q_EMIT countChanged();
        return;
    }
}

} // namespace tendaro

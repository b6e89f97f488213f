#pragma once

#include "platform/LatestAnswer.h"
#include "store/ShopStore.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tendaro {



// The stock take: every product (up to 10,000) as a row with its recorded
// stock and the count typed or scanned for it; saving sends the counts that
// differ, one product after another, and stops at the first failure with
// the counts kept as typed.
class StockTakeModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The store in use (a ShopStore); setting one loads the products.
    Q_PROPERTY(QObject *store READ storeObject WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // After a save: "3 counts saved".
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int countedCount READ countedCount NOTIFY countsChanged)
    // "3 of 120 counted", or that the products are loading.
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    // The scan field as typed.
    Q_PROPERTY(QString scanText READ scanText WRITE setScanText NOTIFY scanTextChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, ExpectedRole, CountedRole, IsCountedRole };

    explicit StockTakeModel(QObject *parent = nullptr);
    ~StockTakeModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QObject *storeObject() const;
    void setStore(QObject *store);
    QString error() const { return m_error; }
    QString message() const { return m_message; }
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    int count() const { return int(m_rows.size()); }
    int countedCount() const { return int(m_counts.size()); }
    QString progressText() const;
    QString scanText() const { return m_scanText; }
    void setScanText(const QString &text);

    // The count of a product by id; nothing when it is not counted.
    std::optional<QString> countOf(const QString &id) const;
    Q_INVOKABLE QString idAt(int row) const { return m_rows.value(row).id; }

    // Reads every product again (on opening and after a save).
    Q_INVOKABLE void reload();
    QCoro::Task<> load();
    // Typing in a row's field.
    Q_INVOKABLE void setCount(int row, const QString &text);
    // Enter in the scan field: the field is free for the next code at once,
    // and codes are looked up in the order they came.
    Q_INVOKABLE void submitScan();
    bool scanning() const { return m_scanning; }
    Q_INVOKABLE void save();
    QCoro::Task<> saveCounts();

Q_SIGNALS:
    void storeChanged();
    void errorChanged();
    void messageChanged();
    void stateChanged();
    void countChanged();
    void countsChanged();
    void scanTextChanged();
    void progressChanged();

private:
    struct Row
    {
        QString id;
        QString name;
        double stock = 0;
    };

    void setError(const QString &error);
    void setMessage(const QString &message);
    void setLoading(bool loading);
    void setSaving(bool saving);
    void setCountOf(const QString &id, const QString &text);
    void clearCounts();
    QCoro::Task<> runScans();

    QPointer<ShopStore> m_store;
    QList<Row> m_rows;
    QHash<QString, int> m_rowOfId;
    QHash<QString, QString> m_counts;
    QString m_error;
    QString m_message;
    QString m_scanText;
    QStringList m_scanQueue;
    bool m_scanning = false;
    bool m_loading = false;
    bool m_saving = false;
    LatestAnswer m_loadSeq;
};

} // namespace tendaro

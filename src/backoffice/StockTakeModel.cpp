#include "StockTakeModel.h"

#include "BackOfficeModel.h"
#include "CatalogueRules.h"
#include "records/Error.h"
#include "records/LanguageNotice.h"
#include "records/ListHelpers.h"
#include "shell/Formatting.h"
#include "store/ShopStore.h"


namespace tendaro {

StockTakeModel::StockTakeModel(QObject *parent) : QAbstractListModel(parent)
{
    connect(this, &StockTakeModel::countChanged, this, &StockTakeModel::progressChanged);
    connect(this, &StockTakeModel::countsChanged, this, &StockTakeModel::progressChanged);
    connect(this, &StockTakeModel::stateChanged, this, &StockTakeModel::progressChanged);
    onLanguageChange(this, [this] {
        Q_EMIT progressChanged();
    });
}


QString StockTakeModel::progressText() const
{
    if (m_loading)
        return tr("Loading products…");
    return tr("%1 of %2 counted")
        .arg(formatCount(m_counts.size(), displayLocale()), formatCount(m_rows.size(), displayLocale()));
}

StockTakeModel::~StockTakeModel() = default;

int StockTakeModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant StockTakeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case NameRole:
        return row.name;
    case ExpectedRole:
        return quantityText(row.stock);
    case CountedRole:
        return m_counts.value(row.id);
    case IsCountedRole:
        return m_counts.contains(row.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> StockTakeModel::roleNames() const
{
    return {{IdRole, "productId"}, {NameRole, "name"}, {ExpectedRole, "expected"}, {CountedRole, "counted"}, {IsCountedRole, "isCounted"}};
}

QObject *StockTakeModel::storeObject() const { return m_store.data(); }

void StockTakeModel::setStore(QObject *store)
{
    auto *shopStore = qobject_cast<ShopStore *>(store);
    if (shopStore == m_store)
        return;
    m_store = shopStore;
    Q_EMIT storeChanged();
    // Counts belong to the products of the store they were typed for.
    clearCounts();
    reload();
}

void StockTakeModel::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void StockTakeModel::setMessage(const QString &message)
{
    if (message == m_message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

void StockTakeModel::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT stateChanged();
}

void StockTakeModel::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    Q_EMIT stateChanged();
}

void StockTakeModel::setScanText(const QString &text)
{
    if (text == m_scanText)
        return;
    m_scanText = text;
    Q_EMIT scanTextChanged();
}

std::optional<QString> StockTakeModel::countOf(const QString &id) const
{
    const auto found = m_counts.constFind(id);
    if (found == m_counts.constEnd())
        return std::nullopt;
    return *found;
}

void StockTakeModel::setCountOf(const QString &id, const QString &text)
{
    const auto found = m_counts.constFind(id);
    if (found != m_counts.constEnd() && *found == text)
        return;
    const bool added = found == m_counts.constEnd();
    m_counts.insert(id, text);
    const int row = m_rowOfId.value(id, -1);
    if (row >= 0) {
        const QModelIndex at = index(row);
        Q_EMIT dataChanged(at, at, {CountedRole, IsCountedRole});
    }
    if (added)
        Q_EMIT countsChanged();
}

void StockTakeModel::clearCounts()
{
    if (m_counts.isEmpty())
        return;
    m_counts.clear();
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {CountedRole, IsCountedRole});
    Q_EMIT countsChanged();
}

void StockTakeModel::setCount(int row, const QString &text)
{
    if (row >= 0 && row < m_rows.size())
        setCountOf(m_rows.at(row).id, text);
}

void StockTakeModel::reload() { load(); }

QCoro::Task<> StockTakeModel::load()
{
    QPointer<StockTakeModel> self(this);
    const LatestAnswer::Ticket seq = m_loadSeq.next();
    QPointer<ShopStore> store = m_store;
    if (!store) {
        co_return;
    }
    setLoading(true);
    ListQuery query;
    query.ordering = QStringLiteral("name");
    // Named rather than a temporary in the awaited call: GCC 12 destroys
    // such temporaries twice.
    const auto listProducts = [store](ListQuery q) -> QCoro::Task<Page<Product>> {
        if (!store)
            throw Error(tr("The shop is not open yet."));
        return store->listProducts(std::move(q));
    };
    QList<Product> products;
    QString failure;
    try {
        products = co_await fetchAllPages(listProducts, query);
    } catch (...) {
        failure = currentErrorText();
    }
    // A newer load, or a new store, has the last word.
    if (!self || !m_loadSeq.isLatest(seq))
        co_return;
    if (failure.isEmpty()) {
        beginResetModel();
        m_rows.clear();
        m_rowOfId.clear();
        m_rows.reserve(products.size());
        for (const Product &product : std::as_const(products)) {
            m_rowOfId.insert(product.id, int(m_rows.size()));
            m_rows.append({product.id, product.name, product.stock_qty});
        }
        endResetModel();
        Q_EMIT countChanged();
    } else {
        setError(failure);
    }
    setLoading(false);
}

void StockTakeModel::submitScan()
{
    if (m_scanText.trimmed().isEmpty())
        return;
    m_scanQueue.append(m_scanText);
    // Emptied now rather than when the answer comes: a scanner types the
    // next code straight away, and those keys must stay.
    setScanText(QString());
    if (!m_scanning)
        runScans();
}

QCoro::Task<> StockTakeModel::runScans()
{
    QPointer<StockTakeModel> self(this);
    m_scanning = true;
    while (!m_scanQueue.isEmpty()) {
        const QString typed = m_scanQueue.takeFirst();
        std::optional<Product> product;
        QString failure;
        try {
            if (!m_store)
                throw Error(tr("The shop is not open yet."));
            product = co_await m_store->getByBarcode(typed.trimmed());
        } catch (...) {
            failure = currentErrorText();
        }
        if (!self)
            co_return;
        if (!failure.isEmpty() || !product) {
            setError(failure.isEmpty() ? tr("No product for that barcode") : failure);
            // The code comes back to be corrected, unless the next one is already being typed.
            if (m_scanText.isEmpty() && m_scanQueue.isEmpty())
                setScanText(typed);
            continue;
        }
        setError(QString());
        // A second scan of a counted product leaves its count alone.
        if (!m_counts.contains(product->id))
            setCountOf(product->id, quantityText(product->stock_qty));
    }
    m_scanning = false;
}

void StockTakeModel::save()
{
    if (!m_saving)
        saveCounts();
}

QCoro::Task<> StockTakeModel::saveCounts()
{
    if (m_saving)
        co_return;
    QPointer<StockTakeModel> self(this);
    setError(QString());
    setMessage(QString());
    setSaving(true);
    // In the order of the table: counted, a number, and not what is recorded.
    // An emptied field or one that holds no number is left out.
    QList<std::pair<QString, double>> changes;
    for (const Row &row : std::as_const(m_rows)) {
        const auto counted = m_counts.constFind(row.id);
        if (counted == m_counts.constEnd())
            continue;
        const std::optional<double> value = countValue(*counted);
        if (value && *value != row.stock)
            changes.append({row.id, *value});
    }
    int saved = 0;
    QString failure;
    for (const auto &[id, value] : std::as_const(changes)) {
        try {
            if (!m_store)
                throw Error(tr("The shop is not open yet."));
            co_await m_store->setStock(id, value);
        } catch (...) {
            failure = currentErrorText();
        }
        if (!self)
            co_return;
        if (!failure.isEmpty())
            break;
        ++saved;
    }
    if (!failure.isEmpty()) {
        // What was saved stays saved; the counts stay as typed.
        setError(failure);
        setSaving(false);
        co_return;
    }
    setMessage(countsSavedText(saved));
    clearCounts();
    co_await load();
    if (self)
        setSaving(false);
}

} // namespace tendaro

#include "HeldSales.h"

#include "CartModel.h"
#include "TillRules.h"
#include "platform/Clock.h"
#include "records/Error.h"
#include "records/LanguageNotice.h"
#include "records/TaxMath.h"
#include "store/ShopStore.h"

#include <QJsonObject>

namespace tendaro {

HeldSales::HeldSales(CartModel &cart, QObject *parent)
    : QAbstractListModel(parent)
    , m_cart(cart)
{
    onLanguageChange(this, [this] {
        if (!m_carts.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_carts.size()) - 1));
        Q_EMIT stateChanged();
    });
    connect(&m_cart, &CartModel::changed, this, [this] {
        if (m_holdOpen)
            Q_EMIT stateChanged();
    });
}

int HeldSales::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_carts.size());
}

QString HeldSales::titleOf(int row) const
{
    const QString name = m_carts.at(row).name.trimmed();
    return name.isEmpty() ? tr("Held sale %1").arg(row + 1) : name;
}

QVariant HeldSales::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_carts.size())
        return {};
    const HeldCart &cart = m_carts.at(index.row());
    switch (role) {
    case IdRole:
        return cart.id;
    case TitleRole:
        return titleOf(index.row());
    case AgeRole:
        return ageText(cart.held_at, Clock::instance().nowUtc());
    case ItemsRole:
        return till::itemCountText(cart.body.value(QLatin1String("items")).toInt());
    case TotalRole:
        return till::kesText(cart.body.value(QLatin1String("total_cents")).toInteger());
    case HeldByRole: {
        const QString who = cart.held_by.isEmpty() ? tr("Unknown") : cart.held_by;
        return cart.here ? who : tr("%1 · another till").arg(who);
    }
    case CurrentRole:
        return index.row() == m_current;
    case HereRole:
        return cart.here;
    default:
        return {};
    }
}

QHash<int, QByteArray> HeldSales::roleNames() const
{
    return {{IdRole, "heldId"}, {TitleRole, "title"}, {AgeRole, "age"}, {ItemsRole, "items"}, {TotalRole, "total"},
        {HeldByRole, "heldBy"}, {CurrentRole, "current"}, {HereRole, "here"}};
}

void HeldSales::setStore(ShopStore *store)
{
    if (store == m_store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) {
        connect(m_store, &ShopStore::heldCartsChanged, this, [this] { reload(); });
        // The cart sold here stays: the cashier only hears that another till had it too.
        connect(m_store, &ShopStore::heldCartTaken, this, [this](const QString &name) {
            setNotice(name.isEmpty() ? tr("Another till had resumed a held sale resumed here.")
                                     : tr("Another till had resumed %1 before this till did.").arg(name));
        });
    }
    reload();
}

QList<HeldCart> HeldSales::heldHere() const
{
    QList<HeldCart> here;
    for (const HeldCart &cart : m_carts) {
        if (cart.here)
            here.append(cart);
    }
    return here;
}

QVariantList HeldSales::heldHereRows() const
{
    QVariantList rows;
    for (int row = 0; row < m_carts.size(); ++row) {
        if (m_carts.at(row).here)
            rows.append(QVariantMap {
                {QStringLiteral("title"), titleOf(row)}, {QStringLiteral("total"), data(index(row), TotalRole)}});
    }
    return rows;
}

void HeldSales::setHoldName(const QString &name)
{
    if (name == m_holdName)
        return;
    m_holdName = name;
    Q_EMIT stateChanged();
}

QString HeldSales::holdDescription() const
{
    return tr("%1 · %2").arg(m_cart.itemCountText(), till::kesText(m_cart.priced().total));
}

void HeldSales::setCurrent(int row)
{
    if (row < -1 || row >= m_carts.size() || row == m_current)
        return;
    const int before = m_current;
    m_current = row;
    if (before >= 0 && before < m_carts.size())
        Q_EMIT dataChanged(index(before), index(before), {CurrentRole});
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row), {CurrentRole});
    Q_EMIT stateChanged();
}

QString HeldSales::question() const
{
    if (m_askingRow < 0 || m_askingRow >= m_carts.size())
        return {};
    switch (m_asking) {
    case Asking::Discard:
        return tr("Discard %1 (%2)? It will not be sold.")
            .arg(titleOf(m_askingRow),
                till::kesText(m_carts.at(m_askingRow).body.value(QLatin1String("total_cents")).toInteger()));
    case Asking::HoldFirst:
        return tr("The cart has items. Hold them first, then resume %1?").arg(titleOf(m_askingRow));
    case Asking::None:
        break;
    }
    return {};
}

QString HeldSales::questionAction() const
{
    switch (m_asking) {
    case Asking::Discard:
        return tr("Discard");
    case Asking::HoldFirst:
        return tr("Hold and resume");
    case Asking::None:
        break;
    }
    return {};
}

void HeldSales::setError(const QString &text)
{
    if (text == m_error)
        return;
    m_error = text;
    Q_EMIT stateChanged();
}

void HeldSales::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT stateChanged();
}

void HeldSales::setNotice(const QString &text)
{
    if (text == m_notice)
        return;
    m_notice = text;
    Q_EMIT noticeChanged();
}

void HeldSales::dismissNotice()
{
    setNotice({});
}

bool HeldSales::startHold()
{
    if (m_cart.isEmpty() || m_holdOpen || m_busy)
        return false;
    m_listOpen = false;
    m_holdOpen = true;
    m_holdName.clear();
    m_error.clear();
    Q_EMIT stateChanged();
    return true;
}

void HeldSales::confirmHold()
{
    if (!m_holdOpen || m_busy)
        return;
    [](QPointer<HeldSales> self, QString name) -> QCoro::Task<> {
        const bool held = co_await self->hold(name);
        if (self && held && self->m_holdOpen) {
            self->m_holdOpen = false;
            Q_EMIT self->stateChanged();
            Q_EMIT self->closed();
        }
    }(this, m_holdName.trimmed());
}

void HeldSales::cancelHold()
{
    if (!m_holdOpen)
        return;
    m_holdOpen = false;
    m_error.clear();
    Q_EMIT stateChanged();
    Q_EMIT closed();
}

QCoro::Task<bool> HeldSales::hold(QString name)
{
    QPointer<HeldSales> self(this);
    QPointer<ShopStore> store = m_store;
    if (!store || !m_capture || m_cart.isEmpty())
        co_return false;
    HeldCart cart;
    cart.name = name.trimmed();
    cart.held_by = m_holder ? m_holder() : QString();
    cart.held_at = Clock::instance().nowUtc().toString(Qt::ISODateWithMs);
    cart.body = heldCartBody(m_capture(), m_cart);
    setBusy(true);
    QString failure;
    try {
        co_await store->holdCart(cart);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return false;
    setBusy(false);
    if (!failure.isEmpty()) {
        setError(failure);
        co_return false;
    }
    setError({});
    // The cart is only emptied once the held one is kept.
    if (m_restore)
        m_restore(HeldCartContent {});
    co_await reload();
    co_return true;
}

void HeldSales::openList()
{
    if (m_holdOpen)
        return;
    m_listOpen = true;
    m_asking = Asking::None;
    m_askingRow = -1;
    m_error.clear();
    if (m_current < 0 && !m_carts.isEmpty())
        m_current = 0;
    Q_EMIT stateChanged();
    reload();
}

void HeldSales::closeList()
{
    if (!m_listOpen)
        return;
    m_listOpen = false;
    m_asking = Asking::None;
    m_askingRow = -1;
    Q_EMIT stateChanged();
    Q_EMIT closed();
}

void HeldSales::ask(Asking asking, int row)
{
    m_asking = asking;
    m_askingRow = row;
    Q_EMIT stateChanged();
}

void HeldSales::resume(int row)
{
    if (row < 0 || row >= m_carts.size() || m_busy)
        return;
    setCurrent(row);
    if (!m_cart.isEmpty()) {
        ask(Asking::HoldFirst, row);
        return;
    }
    resumeNow(m_carts.at(row).id);
}

void HeldSales::discard(int row)
{
    if (row < 0 || row >= m_carts.size() || m_busy)
        return;
    setCurrent(row);
    ask(Asking::Discard, row);
}

void HeldSales::answer(bool yes)
{
    const Asking asking = m_asking;
    const int row = m_askingRow;
    ask(Asking::None, -1);
    if (!yes || row < 0 || row >= m_carts.size())
        return;
    const QString id = m_carts.at(row).id;
    if (asking == Asking::Discard)
        discardNow(id);
    else if (asking == Asking::HoldFirst)
        holdFirstThenResume(id);
}

bool HeldSales::handleListKey(int key)
{
    if (!m_listOpen)
        return false;
    if (m_asking != Asking::None) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            answer(true);
            return true;
        }
        if (key == Qt::Key_Escape) {
            answer(false);
            return true;
        }
        return false;
    }
    switch (key) {
    case Qt::Key_Up:
        setCurrent(std::max(0, m_current - 1));
        return true;
    case Qt::Key_Down:
        setCurrent(std::min(int(m_carts.size()) - 1, m_current + 1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        resume(m_current);
        return true;
    case Qt::Key_Delete:
        discard(m_current);
        return true;
    case Qt::Key_Escape:
        closeList();
        return true;
    default:
        return false;
    }
}

QCoro::Task<> HeldSales::reload()
{
    QPointer<HeldSales> self(this);
    QPointer<ShopStore> store = m_store;
    const int seq = ++m_reloadSeq;
    QList<HeldCart> carts;
    if (store) {
        try {
            carts = co_await store->heldCarts();
        } catch (...) {
            co_return; // the list keeps what it showed
        }
    }
    if (!self || seq != m_reloadSeq)
        co_return;
    const QString currentId = m_current >= 0 && m_current < m_carts.size() ? m_carts.at(m_current).id : QString();
    const int before = count();
    beginResetModel();
    m_carts = carts;
    m_current = -1;
    for (int row = 0; row < m_carts.size(); ++row) {
        if (m_carts.at(row).id == currentId)
            m_current = row;
    }
    if (m_current < 0 && !m_carts.isEmpty())
        m_current = 0;
    endResetModel();
    if (m_askingRow >= m_carts.size())
        ask(Asking::None, -1);
    if (before != count())
        Q_EMIT countChanged();
    Q_EMIT stateChanged();
}

QCoro::Task<bool> HeldSales::resumeNow(QString id)
{
    QPointer<HeldSales> self(this);
    QPointer<ShopStore> store = m_store;
    if (!store || m_busy)
        co_return false;
    setBusy(true);
    std::optional<HeldCart> cart;
    QString failure;
    try {
        cart = co_await store->resumeHeldCart(id);
        if (!cart)
            failure = tr("Another till has resumed this sale.");
    } catch (const NeedsConnectionError &) {
        failure = tr("Resume needs the connection: another till could take it too.");
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return false;
    if (!failure.isEmpty()) {
        setBusy(false);
        setError(failure);
        co_await reload();
        co_return false;
    }
    HeldCartContent content = heldCartContent(cart->body);
    QStringList notes;
    QList<CartLine> kept;
    for (CartLine line : std::as_const(content.lines)) {
        std::optional<Product> product;
        bool read = true;
        try {
            product = co_await store->heldProduct(line.key, line.name);
        } catch (...) {
            read = false; // sold at the price it was held at
        }
        if (!self)
            co_return false;
        if (read && !product) {
            notes << tr("%1 is no longer sold and was left out.").arg(line.name);
            continue;
        }
        if (read) {
            const qint64 now = centsFromText(product->price).value_or(line.list_cents);
            if (now != line.list_cents) {
                notes << tr("%1: %2 → %3").arg(line.name, till::kesText(line.list_cents), till::amountText(now));
                line.unit_price = product->price;
                line.unit_value = double(now) / 100.0;
                line.list_cents = now;
            }
            line.unit = product->unit;
            line.by_measure = product->soldByMeasure();
        }
        kept.append(line);
    }
    content.lines = kept;
    if (content.lines.isEmpty())
        content.cartDiscount = {};
    setBusy(false);
    setError({});
    if (m_restore)
        m_restore(content);
    setNotice(notes.join(QLatin1Char('\n')));
    closeList();
    co_await reload();
    co_return true;
}

QCoro::Task<> HeldSales::holdFirstThenResume(QString id)
{
    QPointer<HeldSales> self(this);
    const bool held = co_await hold(QString());
    if (self && held)
        co_await resumeNow(id);
}

QCoro::Task<> HeldSales::discardNow(QString id)
{
    QPointer<HeldSales> self(this);
    QPointer<ShopStore> store = m_store;
    if (!store)
        co_return;
    QString failure;
    try {
        co_await store->discardHeldCart(id);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    setError(failure);
    co_await reload();
}

QCoro::Task<> HeldSales::discardAll(QList<HeldCart> carts)
{
    QPointer<HeldSales> self(this);
    QPointer<ShopStore> store = m_store;
    if (!store)
        co_return;
    for (const HeldCart &cart : carts) {
        try {
            co_await store->discardHeldCart(cart.id);
        } catch (...) {
            if (self)
                setError(errorText(std::current_exception()));
        }
        if (!self)
            co_return;
    }
    co_await reload();
}

QString HeldSales::ageText(const QString &heldAt, const QDateTime &now)
{
    const QDateTime at = QDateTime::fromString(heldAt, Qt::ISODateWithMs);
    if (!at.isValid())
        return {};
    const qint64 minutes = std::max<qint64>(0, at.secsTo(now) / 60);
    if (minutes < 1)
        return tr("just now");
    if (minutes < 60)
        return tr("%1 min").arg(minutes);
    return tr("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

} // namespace tendaro

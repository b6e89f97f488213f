/*
 * Feeds a free-text field whose list offers the names a lookup finds. Typing enters through edit,
 * which hands the text to the lookup rule; the rule's change signal leads back to updateEntries,
 * which refills the list. choose and setText change the text without telling the rule, so the
 * answers at hand are just filtered again.
 */
#include "CategoryFieldModel.h"

#include "PickerKinds.h"
#include "store/ShopStore.h"

namespace tendaro {

CategoryFieldModel::CategoryFieldModel(QObject *parent) : QObject(parent), m_entries(new PickerEntries(this))
{
    connect(&m_rule, &LookupRule::changed, this, &CategoryFieldModel::updateEntries);
}

void CategoryFieldModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
    updateEntries();
}

void CategoryFieldModel::setStore(QObject *store)
{
    if (store == m_store)
        return;
    m_store = store;
    // A lookup given through setLookup wins: a later store is kept and announced but builds no
    // lookup.
    if (!m_customLookup)
        m_rule.setLookup(pickerLookup(QStringLiteral("category"), qobject_cast<ShopStore *>(store), 0, {}));
    Q_EMIT storeChanged();
}

void CategoryFieldModel::setLookup(LookupRule::Lookup lookup)
{
    m_customLookup = true;
    m_rule.setLookup(std::move(lookup));
}

void CategoryFieldModel::setHighlighted(int row)
{
    // -1 stands for no row and is allowed on a filled list too, since a typed name needs no
    // choice.
    const int next = m_entries->count() == 0 ? -1 : std::clamp(row, -1, m_entries->count() - 1);
    if (next == m_highlighted)
        return;
    m_highlighted = next;
    Q_EMIT stateChanged();
}

void CategoryFieldModel::updateEntries()
{
    const QString typed = m_text.trimmed();
    QList<PickerEntries::Entry> entries;
    for (const QVariant &value : m_rule.items()) {
        const QVariantMap item = value.toMap();
        const QString name = item.value(QStringLiteral("name")).toString();
        // What is already typed needs no offer.
        if (name != typed)
            entries.append({item, name, QString()});
    }
    // Compared before the entries are moved away. An equal list keeps its highlight; a different
    // one drops it, as the row could now name something else.
    const bool same = entries == m_entries->entries();
    m_entries->setEntries(std::move(entries));
    if (!same)
        m_highlighted = -1;
    Q_EMIT stateChanged();
}

void CategoryFieldModel::edit(const QString &text)
{
    m_open = true;
    if (text != m_text) {
        m_text = text;
        Q_EMIT textChanged();
        Q_EMIT textEdited(text);
    }
    // Passed on even when the text is unchanged: after a choice the rule still holds the older
    // text.
    m_rule.setText(text);
    updateEntries();
}

void CategoryFieldModel::choose(int row)
{
    if (row < 0 || row >= m_entries->count())
        return;
    // Copied, because updateEntries below replaces the list and leaves this name out, now that it
    // equals the text.
    const QString name = m_entries->entries().at(row).label;
    m_open = false;
    if (name != m_text) {
        m_text = name;
        Q_EMIT textChanged();
        Q_EMIT textEdited(name);
    }
    updateEntries();
}

void CategoryFieldModel::closeList()
{
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT stateChanged();
}

bool CategoryFieldModel::handleKey(int key)
{
    const int count = m_entries->count();
    switch (key) {
    case Qt::Key_Down:
        if (count == 0)
            return false;
        m_open = true;
        // With three names Down goes from -1 to 0 and from 2 back to 0, while Up goes from -1 or 0
        // to 2.
        m_highlighted = (m_highlighted + 1) % count;
        Q_EMIT stateChanged();
        return true;
    case Qt::Key_Up:
        if (!listVisible())
            return false;
        m_highlighted = m_highlighted <= 0 ? count - 1 : m_highlighted - 1;
        Q_EMIT stateChanged();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!listVisible() || m_highlighted < 0)
            return false;
        choose(m_highlighted);
        return true;
    case Qt::Key_Escape:
        if (!listVisible())
            return false;
        closeList();
        return true;
    default:
        return false;
    }
}

} // namespace tendaro

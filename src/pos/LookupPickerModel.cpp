#include "LookupPickerModel.h"

#include "shell/Tone.h"
#include "store/ShopStore.h"

namespace tendaro {

LookupPickerModel::LookupPickerModel(QObject *parent) : QObject(parent), m_entries(new PickerEntries(this))
{
    connect(&m_rule, &LookupRule::changed, this, &LookupPickerModel::updateEntries);
}

void LookupPickerModel::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    rebuild();
}

void LookupPickerModel::setStore(QObject *store)
{
    if (store == m_store)
        return;
    m_store = store;
    rebuild();
}

void LookupPickerModel::setLimit(int limit)
{
    if (limit == m_limit)
        return;
    m_limit = limit;
    rebuild();
}

void LookupPickerModel::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    rebuild();
}

void LookupPickerModel::setLookup(LookupRule::Lookup lookup)
{
    // From here on rebuild leaves the lookup alone, whatever kind or store is set later.
    m_customLookup = true;
    m_rule.setLookup(std::move(lookup));
}

void LookupPickerModel::setFunctions(PickerFunctions functions)
{
    m_customFunctions = true;
    m_functions = std::move(functions);
    // Entries and the selected label are both made by these functions, so both are renewed.
    updateEntries();
    Q_EMIT selectedChanged();
}

void LookupPickerModel::rebuild()
{
    if (!m_customLookup)
        m_rule.setLookup(pickerLookup(m_kind, qobject_cast<ShopStore *>(m_store.data()), m_limit, m_status));
    // The functions have to be in place before updateEntries below, which words the entries with
    // them.
    if (!m_customFunctions)
        m_functions = pickerFunctions(m_kind);
    Q_EMIT settingsChanged();
    Q_EMIT selectedChanged();
    updateEntries();
}

QVariant LookupPickerModel::selected() const { return m_selected ? QVariant(*m_selected) : QVariant(); }

void LookupPickerModel::setSelected(const QVariant &item)
{
    std::optional<QVariantMap> next;
    // Null, an empty map or a value that is no map means no selection, so the screen can clear it
    // with any of these.
    if (item.isValid() && !item.isNull() && item.canConvert<QVariantMap>() && !item.toMap().isEmpty())
        next = item.toMap();
    if (next == m_selected)
        return;
    m_selected = next;
    // selectionChanged is not sent, because the value comes from outside; a screen that writes it
    // back would otherwise hear its own change.
    Q_EMIT selectedChanged();
    Q_EMIT stateChanged();
}

QString LookupPickerModel::selectedLabel() const
{
    return m_selected && m_functions.label ? m_functions.label(*m_selected) : QString();
}

// An open list also shows when it has just a message, such as the one for no matches.
bool LookupPickerModel::listVisible() const { return m_open && (!message().isEmpty() || m_entries->count() > 0); }

QString LookupPickerModel::message() const
{
    const QString trimmed = m_search.trimmed();
    if (!trimmed.isEmpty() && !m_rule.active())
        return tr(kTooShort);
    if (!m_rule.active())
        return {};
    const bool empty = m_rule.items().isEmpty();
    if (m_rule.loading())
        return empty ? tr(kSearching) : QString();
    if (!m_rule.error().isEmpty())
        return tr(kFailed);
    return empty ? tr(kNoMatches) : QString();
}

int LookupPickerModel::messageTone() const
{
    return message() == tr(kFailed) ? Tone::Error : Tone::Plain;
}

void LookupPickerModel::setHighlighted(int row)
{
    // Unlike an empty list, a filled one has a row highlighted here: -1 is raised to 0, and with
    // three entries 7 becomes 2.
    const int next = m_entries->count() == 0 ? -1 : std::clamp(row, 0, m_entries->count() - 1);
    if (next == m_highlighted)
        return;
    m_highlighted = next;
    Q_EMIT stateChanged();
}

void LookupPickerModel::updateEntries()
{
    QList<PickerEntries::Entry> entries;
    // A failed lookup lists nothing, only its message.
    if (m_rule.error().isEmpty()) {
        for (const QVariant &value : m_rule.items()) {
            const QVariantMap item = value.toMap();
            entries.append({item, m_functions.label ? m_functions.label(item) : QString(),
                            m_functions.detail ? m_functions.detail(item) : QString()});
        }
    }
    const bool same = entries == m_entries->entries();
    m_entries->setEntries(std::move(entries));
    // A new list starts on its first row, so Enter takes the best-placed match at once. An equal
    // list keeps the row the user had moved to.
    if (!same)
        m_highlighted = m_entries->count() > 0 ? 0 : -1;
    Q_EMIT stateChanged();
}

void LookupPickerModel::setSearch(const QString &text)
{
    // Stored before the rule is told, because message reads m_search and may be asked during the
    // rule's signal.
    m_search = text;
    m_rule.setText(text);
}

void LookupPickerModel::edit(const QString &text)
{
    m_open = true;
    // Emptying the field removes the selection. Other text starts a search and leaves the
    // selection in place until a row is chosen.
    if (text.isEmpty() && m_selected) {
        m_selected.reset();
        setSearch(QString());
        Q_EMIT selectedChanged();
        Q_EMIT selectionChanged(QVariant());
    } else {
        setSearch(text);
    }
    Q_EMIT stateChanged();
}

void LookupPickerModel::choose(int row)
{
    if (row < 0 || row >= m_entries->count())
        return;
    // Copied before setSearch, since the emptied search can make the rule refill the entries.
    const QVariantMap item = m_entries->entries().at(row).item;
    m_selected = item;
    m_open = false;
    setSearch(QString());
    Q_EMIT selectedChanged();
    Q_EMIT selectionChanged(item);
    Q_EMIT stateChanged();
}

void LookupPickerModel::clear()
{
    // Remembered so that listeners are not told of a removal when nothing was selected; the search
    // and the list are reset either way.
    const bool had = m_selected.has_value();
    m_selected.reset();
    m_open = false;
    setSearch(QString());
    if (had) {
        Q_EMIT selectedChanged();
        Q_EMIT selectionChanged(QVariant());
    }
    Q_EMIT stateChanged();
}

void LookupPickerModel::openList()
{
    if (m_open)
        return;
    m_open = true;
    Q_EMIT stateChanged();
}

void LookupPickerModel::closeList()
{
    // A closed list with search text left over still goes on, so that the text is dropped too. The
    // selection is not touched.
    if (!m_open && m_search.isEmpty())
        return;
    m_open = false;
    setSearch(QString());
    Q_EMIT stateChanged();
}

bool LookupPickerModel::handleKey(int key)
{
    const int count = m_entries->count();
    switch (key) {
    case Qt::Key_Down:
        // The first Down just opens the list and leaves the highlight where it is; later ones move
        // it, from the last row round to the first. The key counts as handled even when there is
        // nothing to move through.
        if (!m_open) {
            openList();
        } else if (count > 0) {
            m_highlighted = (m_highlighted + 1) % count;
            Q_EMIT stateChanged();
        }
        return true;
    case Qt::Key_Up:
        if (!m_open || count == 0)
            return false;
        m_highlighted = m_highlighted <= 0 ? count - 1 : m_highlighted - 1;
        Q_EMIT stateChanged();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // False leaves Enter to the caller, for instance when the list shows a message but has no
        // row to choose.
        if (!listVisible() || m_highlighted < 0 || m_highlighted >= count)
            return false;
        choose(m_highlighted);
        return true;
    case Qt::Key_Escape:
        // Tests m_open and not listVisible, so Escape also ends an open state that has nothing to
        // show.
        if (!m_open)
            return false;
        closeList();
        return true;
    default:
        return false;
    }
}

} // namespace tendaro

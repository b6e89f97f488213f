#pragma once

#include "LookupRule.h"
#include "PickerEntries.h"
#include "PickerKinds.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

class DelayTimer;

// One record chosen by typing part of its name (LookupPicker): the input
// shows the chosen item's label or what is being typed, a drop-down list
// offers the lookup's answer or says why it cannot, and the arrow keys,
// Enter and Escape work the list as the mouse does.
class LookupPickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "customer", "product" or "supplier": the lookup, key, label, detail and placeholder.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY settingsChanged)
    // The store in use (a ShopStore).
    Q_PROPERTY(QObject *store READ storeObject WRITE setStore NOTIFY settingsChanged)
    // Results asked for; 0 keeps the store's default (10).
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY settingsChanged)
    // Suppliers only: the status filter the screen gives.
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY settingsChanged)
    Q_PROPERTY(QString defaultPlaceholder READ defaultPlaceholder NOTIFY settingsChanged)
    // The chosen item (a record's fields), or null.
    Q_PROPERTY(QVariant selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(QString selectedLabel READ selectedLabel NOTIFY selectedChanged)
    Q_PROPERTY(bool clearVisible READ clearVisible NOTIFY selectedChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY stateChanged)
    // What the input shows: the search text while there is one, else the chosen label.
    Q_PROPERTY(QString inputText READ inputText NOTIFY stateChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY stateChanged)
    Q_PROPERTY(bool listVisible READ listVisible NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    // Tone::Error for a failed search, else Tone::Plain.
    Q_PROPERTY(int messageTone READ messageTone NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(tendaro::PickerEntries *entries READ entries CONSTANT)
    Q_PROPERTY(int highlighted READ highlighted WRITE setHighlighted NOTIFY stateChanged)

public:
    static constexpr auto kTooShort = QT_TR_NOOP("Type at least 2 characters");
    static constexpr auto kSearching = QT_TR_NOOP("Searching…");
    static constexpr auto kNoMatches = QT_TR_NOOP("No matches");
    static constexpr auto kFailed = QT_TR_NOOP("Search failed. Check the connection.");

    explicit LookupPickerModel(QObject *parent = nullptr);

    QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    QObject *storeObject() const { return m_store; }
    void setStore(QObject *store);
    int limit() const { return m_limit; }
    void setLimit(int limit);
    QString status() const { return m_status; }
    void setStatus(const QString &status);
    QString defaultPlaceholder() const { return pickerPlaceholder(m_kind); }

    // From C++: a lookup and naming of one's own in place of the kind's.
    void setLookup(LookupRule::Lookup lookup);
    void setFunctions(PickerFunctions functions);
    void setTimer(DelayTimer *timer) { m_rule.setTimer(timer); }

    QVariant selected() const;
    void setSelected(const QVariant &item);
    QString selectedLabel() const;
    bool clearVisible() const { return m_selected.has_value(); }
    QString searchText() const { return m_search; }
    QString inputText() const { return m_search.isEmpty() ? selectedLabel() : m_search; }
    bool isOpen() const { return m_open; }
    bool listVisible() const;
    QString message() const;
    int messageTone() const;
    bool loading() const { return m_rule.loading(); }
    PickerEntries *entries() const { return m_entries; }
    int highlighted() const { return m_highlighted; }
    void setHighlighted(int row);

    // The user typed: the text replaces the search; an empty input clears the choice.
    Q_INVOKABLE void edit(const QString &text);
    Q_INVOKABLE void choose(int row);
    // The clear button.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void openList();
    // Closing without choosing empties the search text.
    Q_INVOKABLE void closeList();
    // Up, Down, Enter and Escape; true when the key was used.
    Q_INVOKABLE bool handleKey(int key);

Q_SIGNALS:
    void settingsChanged();
    void selectedChanged();
    void stateChanged();
    // The user chose an item, or cleared the choice (null).
    void selectionChanged(const QVariant &item);

private:
    void rebuild();
    void updateEntries();
    void setSearch(const QString &text);

    QString m_kind;
    QPointer<QObject> m_store;
    int m_limit = 0;
    QString m_status;
    bool m_customLookup = false;
    bool m_customFunctions = false;
    PickerFunctions m_functions;
    LookupRule m_rule;
    PickerEntries *m_entries;
    std::optional<QVariantMap> m_selected;
    QString m_search;
    bool m_open = false;
    int m_highlighted = -1;
};

} // namespace tendaro

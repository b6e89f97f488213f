#pragma once

#include "LookupRule.h"
#include "PickerEntries.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

class DelayTimer;

// A free-text category (CategoryField): the screen hears every change of
// the text; while the lookup has answers, a list offers their names, less
// the one already typed, and choosing one sets the text to it. A category
// that does not exist yet is simply typed in full.
class CategoryFieldModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The store in use (a ShopStore).
    Q_PROPERTY(QObject *store READ storeObject WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(tendaro::PickerEntries *entries READ entries CONSTANT)
    Q_PROPERTY(bool open READ isOpen NOTIFY stateChanged)
    Q_PROPERTY(bool listVisible READ listVisible NOTIFY stateChanged)
    Q_PROPERTY(int highlighted READ highlighted WRITE setHighlighted NOTIFY stateChanged)

public:
    explicit CategoryFieldModel(QObject *parent = nullptr);

    QString text() const { return m_text; }
    // The screen's value; no lookup runs for it.
    void setText(const QString &text);
    QObject *storeObject() const { return m_store; }
    void setStore(QObject *store);
    void setLookup(LookupRule::Lookup lookup);
    void setTimer(DelayTimer *timer) { m_rule.setTimer(timer); }

    PickerEntries *entries() const { return m_entries; }
    bool isOpen() const { return m_open; }
    bool listVisible() const { return m_open && m_entries->count() > 0; }
    int highlighted() const { return m_highlighted; }
    void setHighlighted(int row);

    Q_INVOKABLE void edit(const QString &text);
    Q_INVOKABLE void choose(int row);
    Q_INVOKABLE void closeList();
    // Up, Down, Enter (only on a highlighted name) and Escape.
    Q_INVOKABLE bool handleKey(int key);

Q_SIGNALS:
    void textChanged();
    void storeChanged();
    void stateChanged();
    // Every change the user makes, typed or chosen.
    void textEdited(const QString &text);

private:
    void updateEntries();

    QString m_text;
    QPointer<QObject> m_store;
    bool m_customLookup = false;
    LookupRule m_rule;
    PickerEntries *m_entries;
    bool m_open = false;
    int m_highlighted = -1;
};

} // namespace tendaro

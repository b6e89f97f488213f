#pragma once

#include "shell/SortOrder.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>


namespace tendaro {

// One column of a table. What a cell shows and exports comes from the
// row's field (the key unless told), or from a function of the row: a
// QML function (render, exportValue, searchable) or, from C++, the
// setters below. The column "actions" is never exported.
class DataColumn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY changed)
    Q_PROPERTY(QString header READ header WRITE setHeader NOTIFY changed)
    Q_PROPERTY(QString field READ field WRITE setField NOTIFY changed)
    // Only with a server list: the header becomes a sort button for this field.
    Q_PROPERTY(QString sortKey READ sortKey WRITE setSortKey NOTIFY changed)
    // "end": cells at the end edge with figures of equal width.
    Q_PROPERTY(QString align READ align WRITE setAlign NOTIFY changed)
    // Preferred width in pixels; 0 shares the room left.
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(QJSValue render READ render WRITE setRender NOTIFY changed)
    Q_PROPERTY(QJSValue exportValue READ exportValue WRITE setExportValue NOTIFY changed)
    Q_PROPERTY(QJSValue searchable READ searchable WRITE setSearchable NOTIFY changed)
    // A cell of its own: a component with `property var row`, set to the row.
    Q_PROPERTY(QQmlComponent *delegate READ delegate WRITE setDelegate NOTIFY changed)
    // How the table draws the cell (below); an amount sits at the end edge.
    Q_PROPERTY(CellKind kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(bool atEnd READ atEnd NOTIFY changed)
    // An action cell's buttons: {id, label, tone} each, tone a Tone; one
    // with "when" shows only on rows whose field of that name is true.
    Q_PROPERTY(QVariantList actions READ actions WRITE setActions NOTIFY changed)
    // The start of each action button's object name: "<prefix>:<id>".
    Q_PROPERTY(QString actionPrefix READ actionPrefix WRITE setActionPrefix NOTIFY changed)
    Q_PROPERTY(bool hasTone READ hasTone NOTIFY changed)
    // False for a column of the screen only, such as check boxes.
    Q_PROPERTY(bool exported READ exported WRITE setExported NOTIFY changed)

public:
    // Text: the cell's text; Strong: the same, emphasised (a record's
    // number); Amount: figures at the end edge; Status: the text as a status
    // pill, in the column's tone of the row when it has one (else the pill's
    // rule); Actions: the column's buttons.
    enum CellKind { Text, Strong, Amount, Status, Actions };
    Q_ENUM(CellKind)
    // What a column's header shows; NotSortable for a column without a sort key.
    enum SortOrder {
        NotSortable = tendaro::SortOrder::NotSortable,
        Unsorted = tendaro::SortOrder::Unsorted,
        Ascending = tendaro::SortOrder::Ascending,
        Descending = tendaro::SortOrder::Descending
    };
    Q_ENUM(SortOrder)

    using RowFunction = std::function<QVariant(const QVariantMap &)>;

    explicit DataColumn(QObject *parent = nullptr);
    DataColumn(QString key, QString header, QObject *parent = nullptr);

    QString key() const { return m_key; }
    void setKey(const QString &key);
    QString header() const { return m_header; }
    void setHeader(const QString &header);
    QString field() const { return m_field.isEmpty() ? m_key : m_field; }
    void setField(const QString &field);
    QString sortKey() const { return m_sortKey; }
    void setSortKey(const QString &key);
    QString align() const { return m_align; }
    void setAlign(const QString &align);
    int width() const { return m_width; }
    void setWidth(int width);
    QJSValue render() const { return m_render; }
    void setRender(const QJSValue &render);
    QJSValue exportValue() const { return m_exportValue; }
    void setExportValue(const QJSValue &exportValue);
    QJSValue searchable() const { return m_searchable; }
    void setSearchable(const QJSValue &searchable);
    QQmlComponent *delegate() const { return m_delegate; }
    void setDelegate(QQmlComponent *delegate);

    CellKind kind() const { return m_kind; }
    void setKind(CellKind kind);
    bool atEnd() const { return m_kind == Amount || m_align == QLatin1String("end"); }
    QVariantList actions() const { return m_actions; }
    void setActions(const QVariantList &actions);
    // The buttons a row shows.
    Q_INVOKABLE QVariantList actionsFor(const QVariantMap &row) const;
    QString actionPrefix() const { return m_actionPrefix; }
    void setActionPrefix(const QString &prefix);
    bool hasTone() const { return bool(m_toneFunction); }
    // The row's tone (a Tone) from the tone function; Plain without one.
    Q_INVOKABLE int toneOf(const QVariantMap &row) const;

    void setRenderFunction(RowFunction render);
    void setToneFunction(std::function<int(const QVariantMap &)> tone);
    void setExportFunction(RowFunction exportValue);
    void setSearchFunction(RowFunction searchable);

    bool exported() const { return m_exported && m_key != QLatin1String("actions"); }
    // A column for the screen only: left out of exports.
    void setExported(bool exported)
    {
        if (exported == m_exported)
            return;
        m_exported = exported;
        Q_EMIT changed();
    }
    QVariant exportValueOf(const QVariantMap &row) const;
    // The export value as text: nothing gives an empty text, numbers and
    // dates as the value gives them.
    QString exportTextOf(const QVariantMap &row) const;
    QString displayTextOf(const QVariantMap &row) const;
    QString searchTextOf(const QVariantMap &row) const;

    static QString valueText(const QVariant &value);

Q_SIGNALS:
    void changed();

private:
    QVariant call(const QJSValue &function, const RowFunction &native, const QVariantMap &row, bool &called) const;

    QString m_key;
    QString m_header;
    QString m_field;
    QString m_sortKey;
    QString m_align;
    int m_width = 0;
    QJSValue m_render;
    QJSValue m_exportValue;
    QJSValue m_searchable;
    RowFunction m_renderFunction;
    RowFunction m_exportFunction;
    RowFunction m_searchFunction;
    QQmlComponent *m_delegate = nullptr;
    CellKind m_kind = Text;
    QVariantList m_actions;
    bool m_exported = true;
    QString m_actionPrefix = QStringLiteral("action");
    std::function<int(const QVariantMap &)> m_toneFunction;
};

} // namespace tendaro

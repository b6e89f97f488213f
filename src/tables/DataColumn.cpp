#include "DataColumn.h"

#include <QDateTime>
#include <QJSEngine>
#include <QQmlComponent>
#include <QtQml/qqml.h>

namespace tendaro {

DataColumn::DataColumn(QObject *parent) : QObject(parent) {}

DataColumn::DataColumn(QString key, QString header, QObject *parent)
    : QObject(parent), m_key(std::move(key)), m_header(std::move(header))
{
}

#define TENDARO_SETTER(Name, member)                                                                                   \
    void DataColumn::set##Name(const decltype(member) &value)                                                         \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        Q_EMIT changed();                                                                                              \
    }
TENDARO_SETTER(Key, m_key)
TENDARO_SETTER(Header, m_header)
TENDARO_SETTER(Field, m_field)
TENDARO_SETTER(SortKey, m_sortKey)
TENDARO_SETTER(Align, m_align)
TENDARO_SETTER(Actions, m_actions)
TENDARO_SETTER(ActionPrefix, m_actionPrefix)
#undef TENDARO_SETTER

QVariantList DataColumn::actionsFor(const QVariantMap &row) const
{
    QVariantList shown;
    for (const QVariant &action : m_actions) {
        const QString when = action.toMap().value(QStringLiteral("when")).toString();
        if (when.isEmpty() || row.value(when).toBool())
            shown.append(action);
    }
    return shown;
}

void DataColumn::setWidth(int width)
{
    if (m_width == width)
        return;
    m_width = width;
    Q_EMIT changed();
}

void DataColumn::setRender(const QJSValue &render)
{
    m_render = render;
    Q_EMIT changed();
}

void DataColumn::setExportValue(const QJSValue &exportValue)
{
    m_exportValue = exportValue;
    Q_EMIT changed();
}

void DataColumn::setSearchable(const QJSValue &searchable)
{
    m_searchable = searchable;
    Q_EMIT changed();
}

void DataColumn::setDelegate(QQmlComponent *delegate)
{
    if (m_delegate == delegate)
        return;
    m_delegate = delegate;
    Q_EMIT changed();
}

void DataColumn::setKind(CellKind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    Q_EMIT changed();
}

void DataColumn::setToneFunction(std::function<int(const QVariantMap &)> tone)
{
    m_toneFunction = std::move(tone);
    Q_EMIT changed();
}

int DataColumn::toneOf(const QVariantMap &row) const { return m_toneFunction ? m_toneFunction(row) : 0; }

void DataColumn::setRenderFunction(RowFunction render)
{
    m_renderFunction = std::move(render);
    Q_EMIT changed();
}

void DataColumn::setExportFunction(RowFunction exportValue)
{
    m_exportFunction = std::move(exportValue);
    Q_EMIT changed();
}

void DataColumn::setSearchFunction(RowFunction searchable)
{
    m_searchFunction = std::move(searchable);
    Q_EMIT changed();
}

QVariant DataColumn::call(const QJSValue &function, const RowFunction &native, const QVariantMap &row,
                          bool &called) const
{
    called = true;
    if (native)
        return native(row);
    if (function.isCallable()) {
        if (QJSEngine *engine = qjsEngine(this)) {
            const QJSValue result = function.call({engine->toScriptValue(row)});
            if (result.isError()) {
                qWarning().noquote() << "column" << m_key << "failed:" << result.toString();
                return {};
            }
            return result.toVariant();
        }
    }
    called = false;
    return {};
}

QVariant DataColumn::exportValueOf(const QVariantMap &row) const
{
    bool called = false;
    const QVariant value = call(m_exportValue, m_exportFunction, row, called);
    return called ? value : row.value(field());
}

QString DataColumn::exportTextOf(const QVariantMap &row) const { return valueText(exportValueOf(row)); }

QString DataColumn::displayTextOf(const QVariantMap &row) const
{
    bool called = false;
    const QVariant value = call(m_render, m_renderFunction, row, called);
    return called ? valueText(value) : exportTextOf(row);
}

QString DataColumn::searchTextOf(const QVariantMap &row) const
{
    bool called = false;
    const QVariant value = call(m_searchable, m_searchFunction, row, called);
    return called ? valueText(value) : exportTextOf(row);
}

QString DataColumn::valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QStringList parts;
        for (const QVariant &part : value.toList())
            parts << valueText(part);
        return parts.join(QStringLiteral(", "));
    }
    default:
        return value.toString();
    }
}

} // namespace tendaro

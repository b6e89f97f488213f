#include "Columns.h"

#include "shell/Formatting.h"

namespace tendaro {

DataColumn *makeColumn(const ColumnSpec &spec, QObject *parent)
{
    auto *column = new DataColumn(spec.key, spec.header, parent);
    column->setSortKey(spec.sortKey);
    column->setAlign(spec.align);
    column->setWidth(spec.width);
    if (spec.display)
        column->setRenderFunction(spec.display);
    if (spec.exported)
        column->setExportFunction(spec.exported);
    else if (spec.display)
        column->setExportFunction(spec.display);
    return column;
}

ColumnSpec dashedColumn(const QString &key, const QString &header, const QString &field, const QString &sortKey)
{
    return {key, header, sortKey, [field](const QVariantMap &row) { return QVariant(orDash(row.value(field).toString())); },
            [field](const QVariantMap &row) { return QVariant(row.value(field).toString()); }};
}

void setColumnViews(const QList<DataColumn *> &columns, const QHash<QString, QQmlComponent *> &views)
{
    for (DataColumn *column : columns) {
        if (QQmlComponent *view = views.value(column->key()))
            column->setDelegate(view);
    }
}

QString rowText(const QVariantMap &row, const char *key) { return row.value(QLatin1String(key)).toString(); }

QString spacedWords(const QString &text) { return QString(text).replace(QLatin1Char('_'), QLatin1Char(' ')); }

ColumnSpec actionsColumn(int width) { return {QStringLiteral("actions"), QStringLiteral("Actions"), {}, {}, {}, {}, width}; }

} // namespace tendaro

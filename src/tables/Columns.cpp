#include "Columns.h"

#include "shell/Formatting.h"
#include "shell/Tone.h"

#include <QCoreApplication>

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

void setCellKinds(const QList<DataColumn *> &columns, const QHash<QString, DataColumn::CellKind> &kinds)
{
    for (DataColumn *column : columns) {
        const auto kind = kinds.constFind(column->key());
        if (kind != kinds.cend())
            column->setKind(*kind);
    }
}

QVariantList actionButtons(const QVariantList &actions)
{
    QVariantList buttons;
    for (const QVariant &action : actions) {
        QVariantMap button = action.toMap();
        const QString tone = button.value(QStringLiteral("tone")).toString();
        button.insert(QStringLiteral("tone"), int(tone == QLatin1String("error")     ? Tone::Error
                                                  : tone == QLatin1String("primary") ? Tone::Info
                                                                                     : Tone::Plain));
        buttons.append(button);
    }
    return buttons;
}

QString rowText(const QVariantMap &row, const char *key) { return row.value(QLatin1String(key)).toString(); }

QString spacedWords(const QString &text) { return QString(text).replace(QLatin1Char('_'), QLatin1Char(' ')); }

ColumnSpec actionsColumn(int width)
{
    return {QStringLiteral("actions"), QCoreApplication::translate("Columns", "Actions"), {}, {}, {}, {}, width};
}

} // namespace tendaro

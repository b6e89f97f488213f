#pragma once

#include "tables/DataColumn.h"

#include <QList>

namespace tendaro {

// A table column whose cells come from C++: what it shows (display) and
// what an export writes (exported; display when not given).
struct ColumnSpec
{
    QString key;
    QString header;
    QString sortKey = {};
    DataColumn::RowFunction display = {};
    DataColumn::RowFunction exported = {};
    QString align = {};
    int width = 0;
};

DataColumn *makeColumn(const ColumnSpec &spec, QObject *parent);

// The row's field as text (empty when missing).
QString rowText(const QVariantMap &row, const char *key);

// Every "_" as a blank: "stock_manager" reads "stock manager".
QString spacedWords(const QString &text);

// The column that holds each row's action buttons.
ColumnSpec actionsColumn(int width);

// The field's text, or "—" on screen and nothing in an export.
ColumnSpec dashedColumn(const QString &key, const QString &header, const QString &field, const QString &sortKey = {});

// Gives the cells of these keys their kind; the others keep their text.
void setCellKinds(const QList<DataColumn *> &columns, const QHash<QString, DataColumn::CellKind> &kinds);

// An action cell's buttons from {id, label, tone} entries whose tone is a
// word ("error", "primary", else plain): the same with the tone as a Tone.
QVariantList actionButtons(const QVariantList &actions);

} // namespace tendaro

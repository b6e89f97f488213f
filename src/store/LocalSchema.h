#pragma once

#include <QString>
#include <QStringList>

namespace tendaro {

// The till's tables, run in full at every open. Existing files from any
// earlier run keep working: nothing here changes a table that already exists.
QString localSchema();

// Indexes that the lists, the sale stock update and the pull's matching
// lean on. Kept apart from the tables so the table text stays as it was.
QString localIndexes();

// Triggers, each a whole statement (their bodies hold semicolons).
QStringList localTriggers();

// A column added after the first release of its table. Opening adds it to a
// file that lacks it and runs `backfill` for the rows already there.
struct AddedColumn
{
    QString table;
    QString column;
    QString definition; // as ALTER TABLE ... ADD COLUMN takes it
    QString backfill; // may be empty
};
QList<AddedColumn> localAddedColumns();

// A schema text cut at every semicolon into trimmed, non-empty statements.
QStringList schemaStatements(const QString &schema);

} // namespace tendaro

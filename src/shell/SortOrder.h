#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// The order a sortable header shows, for the control set below the tables:
// DataColumn names the same values for its columns.
namespace SortOrder {
Q_NAMESPACE
QML_ELEMENT

enum Value { NotSortable, Unsorted, Ascending, Descending };
Q_ENUM_NS(Value)

} // namespace SortOrder

} // namespace tendaro

#pragma once

#include "Limits.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tendaro {

struct ListQuery
{
    int page = 0; // counts from 1; 0 = not given
    int pageSize = 0; // 0 = not given
    QString search;
    // Comma-separated sort keys, "-" in front for descending: "-price,name".
    QString ordering;
    // The list's own filters under their wire names, e.g. {"low_stock": true}.
    QJsonObject filters;

    bool operator==(const ListQuery &) const = default;
};

struct PageMeta
{
    int page = 1;
    int page_size = 0;
    int total = 0;
    int total_pages = 0;
    bool has_next = false;
    bool has_previous = false;

    bool operator==(const PageMeta &) const = default;
};

template <typename T> struct Page
{
    QList<T> rows;
    PageMeta meta;
};

struct LookupOptions
{
    int limit = kDefaultLookupLimit;
    bool include_inactive = false; // products
    QString status; // suppliers
};

} // namespace tendaro

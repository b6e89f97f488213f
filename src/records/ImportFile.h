#pragma once

#include <QByteArray>
#include <QString>

namespace tendaro {

// A file handed to importProducts.
struct ImportFile
{
    QString name;
    QString mediaType;
    QByteArray content;
    // The band a line with an empty vat_band takes on the till: the
    // business's default. The service knows its own.
    QString defaultVatBand = QStringLiteral("D");
};

// What an import did, as far as the one who imported can tell: a server
// that does not say leaves counted false.
struct ImportSummary
{
    bool counted = false;
    int added = 0;
    int updated = 0;
    int refused = 0;
    bool operator==(const ImportSummary &) const = default;
};

} // namespace tendaro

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
};

} // namespace tendaro

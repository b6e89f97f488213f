// The service's CSV reader for product imports, with the bytes of an upload,
// read once with the service's limits and once with a small row limit so
// that the limit is reached often.

#include "FuzzSupport.h"
#include "ProductImport.h"

using namespace tendaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    service::readCsvRows(input);
    service::SheetLimits small;
    small.maxRows = 3;
    const QList<QStringList> rows = service::readCsvRows(input, small);
    // Reading stops one row past the limit, which tells the caller there were too many.
    if (rows.size() > small.maxRows + 1)
        fuzz::finding(QStringLiteral("%1 rows read past a limit of %2").arg(rows.size()).arg(small.maxRows));
    return 0;
}

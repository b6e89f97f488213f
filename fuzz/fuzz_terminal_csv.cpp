// The till's CSV product import, with the bytes of a shopkeeper's file.
// A refusal the screen shows (tendaro::Error) is an answer; anything else
// that escapes is a finding.

#include "OfflineTill.h"
#include "records/Error.h"
#include "support/RunTask.h"

using namespace tendaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    static fuzz::OfflineTill till;
    const auto folder = till.freshCopy();
    SqlBridge bridge(folder->path());
    LocalShopStore store(bridge, LocalShopStore::openDatabase(bridge), till.api, till.network);
    try {
        testing::run(store.importProducts({QStringLiteral("products.csv"), QStringLiteral("text/csv"), fuzz::bytes(data, size)}));
    } catch (const Error &) {
    }
    return 0;
}

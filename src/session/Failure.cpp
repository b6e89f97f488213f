/*
 * Turns a caught exception into plain data for a screen, with the most detailed type tried first
 * so that its status and details are not lost.
 */
#include "Failure.h"

#include "api/ApiError.h"
#include "records/Error.h"

namespace tendaro {

Failure Failure::from(std::exception_ptr error)
{
    Failure failure;
    // Rethrowing a null pointer is undefined, so no error gives an empty Failure.
    if (!error)
        return failure;
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &e) {
        failure.message = e.message();
        failure.status = e.status();
        if (e.details())
            failure.details = *e.details();
    } catch (const Error &e) {
        failure.message = e.message();
    } catch (const std::exception &e) {
        failure.message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    return failure;
}

} // namespace tendaro

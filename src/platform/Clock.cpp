/*
 * Keeps the process-wide clock and UUID source as plain pointers to objects it does not delete, so
 * an installed one must outlive its use.
 */
#include "Clock.h"

namespace tendaro {

namespace {
SystemClock g_systemClock;
Clock *g_clock = &g_systemClock;
SystemUuidSource g_systemUuids;
UuidSource *g_uuids = &g_systemUuids;
} // namespace

Clock &Clock::instance() { return *g_clock; }
void Clock::setInstance(Clock *clock) { g_clock = clock ? clock : &g_systemClock; }

UuidSource &UuidSource::instance() { return *g_uuids; }
void UuidSource::setInstance(UuidSource *source) { g_uuids = source ? source : &g_systemUuids; }

} // namespace tendaro

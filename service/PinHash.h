#pragma once

#include <QString>

#include <cstddef>

namespace tendaro::service::pin {

// What one Argon2id hash of a PIN costs: passes over the memory, and bytes.
// A stored hash names its own cost, so a change applies to new PINs only.
struct Cost
{
    unsigned long long passes = 6;
    std::size_t memoryBytes = std::size_t(128) * 1024 * 1024;
};

// Four to six ASCII digits, nothing else.
bool isWellFormed(const QString &pin);

// libsodium's "$argon2id$v=19$m=...,t=...,p=1$salt$hash", with a fresh random
// salt; empty when the memory could not be had.
QString hash(const QString &pin, const Cost &cost);
bool verify(const QString &pin, const QString &stored);

} // namespace tendaro::service::pin

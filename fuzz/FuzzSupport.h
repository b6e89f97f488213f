#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

// What the fuzz programs share. libFuzzer owns main(), so the Qt
// application is made on first use; every input gets its own files, in RAM
// where the machine has a RAM disk, so that no input sees another's data.
namespace tendaro::fuzz {

void ensureApplication();

// An empty temporary folder for one input, gone with the object.
std::unique_ptr<QTemporaryDir> freshFolder();

// A fresh folder holding a copy of every file in `from` (a database made
// once per process, say).
std::unique_ptr<QTemporaryDir> copyOf(const QString &from);

// Ends the run with a message, so that libFuzzer keeps the input as a finding.
[[noreturn]] void finding(const QString &what);

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace tendaro::fuzz

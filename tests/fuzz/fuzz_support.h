#pragma once

// Shared by the fuzz targets: each defines LLVMFuzzerTestOneInput and reads the bytes as the
// server's answer would be read. Built twice: with libFuzzer (clang, sanitizers) for `make fuzz`,
// and with the normal compiler beside regression_driver.cpp, which feeds the seed corpus to the
// same entry point for `make test`.

#include "utils/json.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

class QAbstractItemModel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fuzz {

// The application object, created once: the asset paths are found from the program's folder.
void ensureApplication();

// The bytes as JSON, as the request path decodes an answer; none when they are not JSON.
std::optional<json> parseJson(const uint8_t *data, size_t size);

inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Asks every row of the model for every role it names, the way a view would.
void readEveryRow(const QAbstractItemModel &model);

// Stops the run where a reader broke its own promise: libFuzzer keeps the input.
[[noreturn]] void fail(const char *what, const QString &detail = {});

} // namespace fuzz

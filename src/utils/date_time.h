#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The one lenient parser for the server's date-times: "2025-01-31 10:00:00", "2025-01-31T10:00:00",
// with or without fractions of a second, with "Z" or a "+05:30" offset (or "+00:53:28", a local mean time), or a bare date.
// A text without an offset is local time. Anything else gives none.
std::optional<QDateTime> parseDateTime(const QString &text);

// ISO 8601 with milliseconds, "Z" for UTC and an offset otherwise (with seconds only where UTC
// would leave the years 1 to 9999); round-trips through parseDateTime.
QString toIsoString(const QDateTime &dateTime);

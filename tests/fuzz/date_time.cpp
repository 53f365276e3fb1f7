// The lenient date-time parser: any text, and whatever it accepts must come back from its own
// ISO form as the same moment.

#include "fuzz_support.h"

#include "utils/date_time.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    const std::optional<QDateTime> parsed = parseDateTime(text);
    if (!parsed) {
        return 0;
    }
    if (!parsed->isValid()) {
        fuzz::fail("an accepted date-time is not valid:", text);
    }
    const QString iso = toIsoString(*parsed);
    const std::optional<QDateTime> again = parseDateTime(iso);
    if (!again) {
        fuzz::fail("the parser rejects its own output:", text + QStringLiteral(" -> ") + iso);
    }
    if (again->toMSecsSinceEpoch() != parsed->toMSecsSinceEpoch()) {
        fuzz::fail("a date-time moves on its way through its ISO form:", text + QStringLiteral(" -> ") + iso);
    }
    return 0;
}

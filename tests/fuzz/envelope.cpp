// The platform's envelope {"success", "data", "message"} under every status a controller names.
// The first byte picks the status, the rest is the body.

#include "fuzz_support.h"

#include "services/api_envelope.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    static const int kStatuses[] = {200, 201, 0, 204, 400, 401, 403, 404, 422, 500, 502, 302};
    ApiResult answer;
    answer.status = kStatuses[data[0] % std::size(kStatuses)];
    answer.body = fuzz::parseJson(data + 1, size - 1);
    if (!answer.body) {
        answer.error = QStringLiteral("not JSON");
    }
    const LoadWords words{QStringLiteral("Failed to load"), {{404, QStringLiteral("Not found")}},
                          data[0] & 0x80 ? 201 : 200};
    const EnvelopeResult result = readEnvelope(answer, words);
    if (result.data.has_value() == !result.error.isEmpty()) {
        fuzz::fail("an envelope gave both data and an error, or neither:", result.error);
    }
    return 0;
}

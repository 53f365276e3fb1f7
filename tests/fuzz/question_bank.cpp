// The question bank of a class (topics with their per-language question counts) and the school's
// class list: what the quiz setup reads, down to the sizing the counts feed.

#include "fuzz_support.h"

#include "controllers/quiz_sizing.h"
#include "models/school_class_model.h"
#include "models/topic_model.h"

namespace {

const QStringList kLanguages = {QStringLiteral("all"), QStringLiteral("English"), QStringLiteral("Punjabi"),
                                QStringLiteral("Hindi")};

void readBank(const json &list)
{
    const std::optional<QList<Topic>> topics = topicsFromJson(list);
    if (!topics || !list.is_array()) {
        return;
    }
    for (const QString &language : kLanguages) {
        qint64 total = 0;
        for (const json &entry : list) {
            if (const std::optional<QuestionBankCounts> counts = QuestionBankCounts::fromJson(entry)) {
                const int count = counts->forLanguage(language);
                if (count < 0 || count > 3 * QuestionBankCounts::kMaxCount) {
                    fuzz::fail("a bank count outside its range:", QString::number(count));
                }
                total += count;
            }
        }
        QuizSizing sizing;
        sizing.setTotalAvailable(int(std::min<qint64>(total, std::numeric_limits<int>::max())));
        sizing.chooseSize(sizing.sizeSliderTo());
        (void)sizing.fits();
        (void)sizing.availableText();
        (void)sizing.totalPoolText();
        (void)sizing.perTopicText(int(topics->size()));
        (void)sizing.bufferInfo();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<json> input = fuzz::parseJson(data, size);
    if (!input) {
        return 0;
    }
    // The envelope's data holds "topics" (the bank) or "classes" (the class list).
    const json *payload = jsonMember(*input, "data");
    const json &body = payload ? *payload : *input;
    if (const json *topics = jsonMember(body, "topics")) {
        readBank(*topics);
    }
    if (const json *classes = jsonMember(body, "classes"); classes && classes->is_array()) {
        for (const json &entry : *classes) {
            (void)SchoolClass::fromJson(entry);
        }
    }
    return 0;
}

// The quiz details answer printed as the question paper, rendered to memory so that Pango and cairo
// see whatever text the server sent. The input is {"quiz": a record of the quiz list, "details":
// the details answer}: the header comes from the one, the questions from the other.

#include "fuzz_support.h"

#include "controllers/quiz_list_controller.h"
#include "export/question_paper.h"
#include "services/api_envelope.h"
#include "utils/random_source.h"

namespace {

// Reads a count from the quiz record. A missing key, a string or a fraction such as 2.5 gives 0.
// The clamp works in 64 bits before narrowing to int, so 5000000000 becomes 1000000 and -3 becomes
// 0.
int sizeOf(const json &quiz, const char *key)
{
    const json *value = jsonMember(quiz, key);
    return value && value->is_number_integer() ? int(std::clamp<qint64>(value->get<qint64>(), 0, 1'000'000)) : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    static const std::optional<UnicodeFonts> fonts = UnicodeFonts::load();
    if (!fonts) {
        fuzz::fail("the paper's fonts are missing from the assets");
    }
    const std::optional<json> input = fuzz::parseJson(data, size);
    if (!input) {
        return 0;
    }
    const json *quizMember = jsonMember(*input, "quiz");
    // Without a quiz record the header is built from an empty object, so the questions are still
    // tried.
    const json quiz = quizMember ? *quizMember : json::object();
    QuestionPaperDetails details;
    details.className = QuizListController::groupTitle(quiz);
    details.subjectName = QuizListController::quizCard(quiz).value(QStringLiteral("title")).toString();
    details.poolSize = sizeOf(quiz, "pool_size");
    details.quizSize = sizeOf(quiz, "quiz_size");
    if (const json *topics = jsonMember(quiz, "topics"); topics && topics->is_array()) {
        for (const json &topic : *topics) {
            const json *name = jsonMember(topic, "topic");
            // A topic without a name keeps its place in the list as "Unknown".
            details.topics << (name ? jsonText(*name) : QStringLiteral("Unknown"));
        }
    }

    ApiResult answer;
    answer.status = 200;
    if (const json *body = jsonMember(*input, "details")) {
        answer.body = *body;
    }
    const EnvelopeResult envelope = readEnvelope(answer, {QStringLiteral("Failed to load quiz questions")});
    // Null data goes on as well as an object; a list or a plain value ends the input here.
    if (!envelope.data || (!envelope.data->is_null() && !envelope.data->is_object())) {
        return 0;
    }
    const json *questions = jsonMember(*envelope.data, "questions");
    // Made anew with the same seed for each input, so a failing input draws the same numbers when
    // it is run again.
    SeededRandom random(7);
    const std::optional<QList<PaperQuestion>> prepared =
        preparePaperQuestions(questions ? *questions : json::array(), random);
    if (!prepared) {
        return 0;
    }
    const QuestionPaperResult paper = renderQuestionPaper(details, *prepared, *fonts);
    // Refused questions are an ordinary end above, but once they are accepted the paper must come
    // out, so an error here is a failure.
    if (!paper.ok()) {
        fuzz::fail("a paper of readable questions was not produced:", paper.error);
    }
    if (!paper.pdf.startsWith("%PDF-")) {
        fuzz::fail("the paper is not a PDF");
    }
    (void)questionPaperFileName(details.subjectName, details.className, QDateTime::currentDateTime());
    return 0;
}

// The teacher's quiz list: the groups by class and section and every card's texts.

#include "fuzz_support.h"

#include "controllers/quiz_list_controller.h"
#include "utils/clock.h"
#include "utils/random_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<json> input = fuzz::parseJson(data, size);
    if (!input) {
        return 0;
    }
    const json *payload = jsonMember(*input, "data");
    // The list may stand under "data" or be the whole input; anything but an array has no quizzes
    // to group.
    const json &quizzes = payload ? *payload : *input;
    if (!quizzes.is_array()) {
        return 0;
    }
    static SeededRandom random(1);
    QuizListController list(nullptr, nullptr, Clock::system(), random);
    list.groupQuizzes(quizzes);
    // The rows are walked twice, here with the groups expanded and below after collapseAll, so
    // that both states of the row model are read.
    list.expandAll();
    fuzz::readEveryRow(*list.rows());
    // resultsNavigation takes the group and the place within it, not a row of the flat list.
    for (int group = 0; group < list.groupCount(); ++group) {
        const QuizGroup &quizGroup = list.groupedQuizzes().at(group);
        for (int index = 0; index < quizGroup.quizzes.size(); ++index) {
            (void)list.resultsNavigation(group, index);
        }
    }
    list.collapseAll();
    fuzz::readEveryRow(*list.rows());
    return 0;
}

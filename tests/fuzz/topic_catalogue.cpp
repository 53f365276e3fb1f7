// The public topic tree (a bare array of topics) and the class, subject and topic lists the
// pickers build from it.

#include "fuzz_support.h"

#include "controllers/topics_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ApiResult answer;
    answer.status = 200;
    answer.body = fuzz::parseJson(data, size);
    if (!answer.body) {
        answer.error = QStringLiteral("not JSON");
    }
    TopicsController topics;
    if (!topics.applyTopics(answer).isEmpty()) {
        return 0;
    }
    (void)topicsToVariantList(topics.topics());
    for (const QString &classNumber : topics.pickerClasses()) {
        topics.updateAvailableSubjects(classNumber);
        (void)TopicsController::subjectPickerHint(classNumber);
        const QList<Topic> subjects = topics.availableSubjects();
        for (const Topic &subject : subjects) {
            topics.updateAvailableTopics(classNumber, subject.subject);
            (void)topics.topicPropertiesForSubject(classNumber, subject.subject);
        }
    }
    return 0;
}

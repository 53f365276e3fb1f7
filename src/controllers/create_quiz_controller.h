#pragma once

#include "controllers/loading_controller.h"
#include "controllers/quiz_setup_form.h"
#include "controllers/quiz_sizing.h"
#include "controllers/topics_controller.h"
#include "models/school_class_model.h"
#include "models/topic_model.h"
#include "models/topic_tile_model.h"
#include "services/notification_service.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Clock;

// The quiz setup screen's state: the school's classes and the chosen class's question bank (the
// loads), the teacher's choices and schedule (QuizSetupForm), the size and buffer (QuizSizing),
// and the create request. Owns a private topic catalogue that feeds the pickers.
//
// Changes are announced by meaning: loadStateChanged() for the loads (loading, load error, state),
// questionBankLoadingChanged() for the chosen class's question bank,
// selectionChanged() for the choices, sizingChanged() for the sliders and the summary,
// scheduleChanged() for the dates and their validation error, creatingChanged() for the request.
class TeacherCreateQuizController : public LoadingController, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    // Where its notifications go (QML: NotificationService); without one they are dropped.
    Q_PROPERTY(NotificationService *notifier READ notifier WRITE setNotifier)
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(TopicsController *topicsController READ topicsController CONSTANT)
    Q_PROPERTY(bool isLoadingTopics READ isLoadingTopics NOTIFY questionBankLoadingChanged)
    Q_PROPERTY(bool isCreating READ isCreating NOTIFY creatingChanged)
    Q_PROPERTY(bool canCreateQuiz READ canCreateQuiz NOTIFY validityChanged)
    // Why the last "Create Quiz" was refused; cleared by the next change of the form.
    Q_PROPERTY(QString submitError READ submitError NOTIFY submitErrorChanged)

    Q_PROPERTY(QString selectedClass READ selectedClass NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelectedSection READ hasSelectedSection NOTIFY selectionChanged)
    Q_PROPERTY(QVariant selectedSectionId READ selectedSectionId NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedSubject READ selectedSubject NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedLanguage READ selectedLanguage NOTIFY selectionChanged)
    Q_PROPERTY(int selectedTopicCount READ selectedTopicCount NOTIFY selectionChanged)
    Q_PROPERTY(bool isLanguageSubject READ isLanguageSubject NOTIFY selectionChanged)
    // Lists that are replaced only when their entries change, so their buttons stay put.
    Q_PROPERTY(QVariantList sectionButtons READ sectionButtons NOTIFY sectionsChanged)
    Q_PROPERTY(QVariantList languageButtons READ languageButtons CONSTANT)
    Q_PROPERTY(TopicTileModel *topicTiles READ topicTileModel CONSTANT)

    Q_PROPERTY(double numberOfQuestions READ numberOfQuestions NOTIFY sizingChanged)
    Q_PROPERTY(double bufferQuestions READ bufferQuestions NOTIFY sizingChanged)
    Q_PROPERTY(int totalAvailableQuestions READ totalAvailableQuestions NOTIFY sizingChanged)
    Q_PROPERTY(double questionsPerTopic READ getQuestionsPerTopic NOTIFY sizingChanged)
    Q_PROPERTY(QString numberOfQuestionsLabel READ numberOfQuestionsLabel NOTIFY sizingChanged)
    Q_PROPERTY(QString bufferQuestionsLabel READ bufferQuestionsLabel NOTIFY sizingChanged)
    Q_PROPERTY(bool sizeSliderEnabled READ sizeSliderEnabled NOTIFY sizingChanged)
    Q_PROPERTY(double sizeSliderTo READ sizeSliderTo NOTIFY sizingChanged)
    Q_PROPERTY(double sizeSliderValue READ sizeSliderValue NOTIFY sizingChanged)
    Q_PROPERTY(double sizeSliderStepSize READ sizeSliderStepSize NOTIFY sizingChanged)
    Q_PROPERTY(QString sizeError READ sizeError NOTIFY sizingChanged)
    Q_PROPERTY(bool bufferSliderEnabled READ bufferSliderEnabled NOTIFY sizingChanged)
    Q_PROPERTY(double bufferSliderTo READ bufferSliderTo NOTIFY sizingChanged)
    Q_PROPERTY(double bufferSliderValue READ bufferSliderValue NOTIFY sizingChanged)
    Q_PROPERTY(QString bufferError READ bufferError NOTIFY sizingChanged)
    Q_PROPERTY(QString bufferInfo READ bufferInfo NOTIFY sizingChanged)
    Q_PROPERTY(QString totalPoolText READ totalPoolText NOTIFY sizingChanged)
    Q_PROPERTY(QString perAttemptText READ perAttemptText NOTIFY sizingChanged)
    Q_PROPERTY(QString perTopicText READ perTopicText NOTIFY sizingChanged)
    Q_PROPERTY(QString availableText READ availableText NOTIFY sizingChanged)

    Q_PROPERTY(QString startsAtText READ startsAtText NOTIFY scheduleChanged)
    Q_PROPERTY(QString endsAtText READ endsAtText NOTIFY scheduleChanged)
    Q_PROPERTY(bool hasStartsAt READ hasStartsAt NOTIFY scheduleChanged)
    Q_PROPERTY(bool hasEndsAt READ hasEndsAt NOTIFY scheduleChanged)
    // A schedule the teacher tried to set and that was refused; load errors are errorMessage.
    Q_PROPERTY(QString scheduleError READ scheduleError NOTIFY scheduleChanged)
public:
    explicit TeacherCreateQuizController(ApiClient *api = nullptr, const Clock *clock = nullptr,
                                         QObject *parent = nullptr);
    ~TeacherCreateQuizController() override;
    NotificationService *notifier() const { return notifier_.service(); }
    void setNotifier(NotificationService *notifier) { notifier_ = notifier; }

    void classBegin() override {}
    void componentComplete() override;

    TopicsController *topicsController() const { return topicsController_; }
    const QList<SchoolClass> &schoolClasses() const { return schoolClasses_; }
    const QList<SchoolClass> &availableSections() const { return availableSections_; }
    const std::optional<SchoolClass> &selectedSection() const { return form_.section; }
    const QList<Topic> &bankTopics() const { return bankTopics_; }
    const QList<Topic> &selectedTopics() const { return form_.topics; }
    const std::optional<QDateTime> &startsAt() const { return form_.startsAt; }
    const std::optional<QDateTime> &endsAt() const { return form_.endsAt; }
    const QuizSetupForm &form() const { return form_; }
    const QuizSizing &sizing() const { return sizing_; }

    bool isLoadingTopics() const { return bankLane_.busy(); }
    bool isCreating() const { return createLane_.busy(); }
    QString selectedClass() const { return form_.className.value_or(QString()); }
    bool hasSelectedSection() const { return form_.section.has_value(); }
    QString selectedSubject() const { return form_.subject.value_or(QString()); }
    QString selectedLanguage() const { return form_.language; }
    int selectedTopicCount() const { return int(form_.topics.size()); }
    double numberOfQuestions() const { return sizing_.numberOfQuestions(); }
    double bufferQuestions() const { return sizing_.bufferQuestions(); }
    int totalAvailableQuestions() const { return sizing_.totalAvailable(); }
    QString scheduleError() const { return scheduleError_; }

    QCoro::Task<> loadSchoolClasses();
    QCoro::Task<> loadQuestionBankByClass(QString className);
    // "Retry" after a failed load of the classes, or of the chosen class's question bank.
    Q_INVOKABLE void reload() { loadSchoolClasses(); }
    Q_INVOKABLE void reloadQuestionBank();
    // The screen's state follows the class list alone: a question bank that fails to load is shown
    // beside the subject picker, with the rest of the form in place.
    ViewState::State state() const override;

    Q_INVOKABLE void onClassSelected(const QString &className);
    void onSectionSelected(const SchoolClass &section);
    // The section at that place of availableSections (for QML).
    Q_INVOKABLE void selectSection(int index);
    Q_INVOKABLE void onSubjectSelected(const QString &subject, const QVariant &topicId = {});
    bool isLanguageSubject() const { return form_.isLanguageSubject(); }
    Q_INVOKABLE void onLanguageSelected(const QString &language);
    int getQuestionCountForTopic(const Topic &topic) const;
    void onTopicSelected(const Topic &topic, bool selected);
    // The offered topic with that id, ticked or not (for QML).
    Q_INVOKABLE void setTopicTicked(qint64 topicId, bool ticked);
    Q_INVOKABLE void updateNumberOfQuestions(double value);
    Q_INVOKABLE void updateBufferQuestions(double value);
    double getQuestionsPerTopic() const { return sizing_.questionsPerTopic(selectedTopicCount()); }
    // A date-time, or null/undefined for none.
    Q_INVOKABLE void updateStartsAt(const QVariant &value);
    Q_INVOKABLE void updateEndsAt(const QVariant &value);
    bool canCreateQuiz() const { return form_.isComplete(sizing_); }
    // The first field the teacher has to mend before the quiz can be created: "class", "section",
    // "subject" or "topics" (none ticked, or too few questions on offer); empty when none.
    QString firstInvalidField() const;
    QString submitError() const { return submitError_; }
    QCoro::Task<bool> createQuiz();
    // Runs createQuiz and raises the outcome's notification; resets the form after a success
    // (quizCreated). An incomplete form is not sent: submitError says why and invalidSubmit names
    // the field to mend.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void resetForm();

    // The request body createQuiz sends for the current form.
    json createQuizBody() const { return form_.requestBody(sizing_); }
    QString topicDisplayName(const Topic &topic) const { return form_.topicDisplayName(topic); }
    static QString formatDateTime(const std::optional<QDateTime> &value)
    {
        return QuizSetupForm::formatDateTime(value);
    }

    // Where the date and time pickers open for a value: {year, month, day, hour, minute} of the value
    // (now when none), and the first and last selectable days as yyyymmdd numbers.
    Q_INVOKABLE QVariantMap pickerSetup(bool forEnd) const;

    QVariantList sectionButtons() const;
    QVariant selectedSectionId() const;
    static QVariantList languageButtons();
    QVariantList topicTiles() const;
    TopicTileModel *topicTileModel() const { return topicTileModel_; }
    QString numberOfQuestionsLabel() const { return sizing_.numberOfQuestionsLabel(); }
    QString bufferQuestionsLabel() const { return sizing_.bufferQuestionsLabel(); }
    bool sizeSliderEnabled() const { return sizing_.sizeSliderEnabled(); }
    double sizeSliderTo() const { return sizing_.sizeSliderTo(); }
    double sizeSliderValue() const { return sizing_.sizeSliderValue(); }
    double sizeSliderStepSize() const { return sizing_.sizeSliderStepSize(); }
    QString sizeError() const { return sizing_.sizeError(); }
    bool bufferSliderEnabled() const { return sizing_.bufferSliderEnabled(); }
    double bufferSliderTo() const { return sizing_.bufferSliderTo(); }
    double bufferSliderValue() const { return sizing_.bufferSliderValue(); }
    QString bufferError() const { return sizing_.bufferError(); }
    QString bufferInfo() const { return sizing_.bufferInfo(); }
    QString totalPoolText() const { return sizing_.totalPoolText(); }
    QString perAttemptText() const { return sizing_.perAttemptText(); }
    QString perTopicText() const { return sizing_.perTopicText(selectedTopicCount()); }
    QString availableText() const { return sizing_.availableText(); }
    QString startsAtText() const { return formatDateTime(form_.startsAt); }
    QString endsAtText() const { return formatDateTime(form_.endsAt); }
    bool hasStartsAt() const { return form_.startsAt.has_value(); }
    bool hasEndsAt() const { return form_.endsAt.has_value(); }

Q_SIGNALS:
    void questionBankLoadingChanged();
    void sectionsChanged();
    void selectionChanged();
    void sizingChanged();
    void scheduleChanged();
    void creatingChanged();
    void validityChanged();
    void submitErrorChanged();
    void invalidSubmit(const QString &field);
    void quizCreated();

private:
    enum Change { Selection = 1, Sizing = 2, Schedule = 4 };
    void announce(int changes);
    void setSubmitError(const QString &error);
    // The answers' outcome tables: the error line, empty when the list was taken.
    QString applyClasses(const ApiResult &response);
    QString applyQuestionBank(const ApiResult &response);
    void loadAvailableSections(const QString &className);
    void updateTopicsController();
    void updateTopicsForSubjectAndLanguage();
    void recountAvailable();
    void clearTopicChoice();
    QDateTime now() const;

    TopicsController *topicsController_;
    TopicTileModel *topicTileModel_;
    const Clock *clock_;
    QList<SchoolClass> schoolClasses_;
    QList<SchoolClass> availableSections_;
    QHash<qint64, QuestionBankCounts> bankCounts_;
    QList<Topic> bankTopics_;
    bool classesFailed_ = false;
    QuizSetupForm form_;
    QuizSizing sizing_;
    QString scheduleError_;
    QString submitError_;
    // Only the answer to the latest question-bank request is used: an older one belongs to a
    // class the teacher may have left.
    LoadLane bankLane_{[this] { Q_EMIT questionBankLoadingChanged(); }};
    // The create request's answer is always read: the quiz exists once the server says so.
    LoadLane createLane_{[this] { Q_EMIT creatingChanged(); }};
    Notifier notifier_;
};

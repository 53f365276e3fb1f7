#pragma once

#include "utils/json.h"
#include "controllers/loading_controller.h"
#include "models/topic_model.h"
#include "controllers/topics_controller.h"

#include <QAbstractListModel>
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

// The topic tiles of the quiz setup. Ticking changes rows in place, so the tiles on screen stay
// the same objects; a new topic list resets the model.
class TopicTileModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by TeacherCreateQuizController")
public:
    enum Role { TopicIdRole = Qt::UserRole + 1, NameRole, CountTextRole, TickedRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Each entry a map with "topicId", "name", "countText" and "ticked".
    void update(const QVariantList &tiles);

private:
    QVariantList tiles_;
};

// The quiz setup form: class, section, subject, language and topics, the quiz's size, buffer and
// schedule, and the create request. Owns a private topic catalogue that feeds the pickers.
class TeacherCreateQuizController : public LoadingController, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(TopicsController *topicsController READ topicsController CONSTANT)
    Q_PROPERTY(bool isLoadingTopics READ isLoadingTopics NOTIFY changed)
    Q_PROPERTY(bool isCreating READ isCreating NOTIFY changed)
    Q_PROPERTY(QString selectedClass READ selectedClass NOTIFY changed)
    Q_PROPERTY(bool hasSelectedSection READ hasSelectedSection NOTIFY changed)
    Q_PROPERTY(QString selectedSubject READ selectedSubject NOTIFY changed)
    Q_PROPERTY(QString selectedLanguage READ selectedLanguage NOTIFY changed)
    Q_PROPERTY(int selectedTopicCount READ selectedTopicCount NOTIFY changed)
    Q_PROPERTY(double numberOfQuestions READ numberOfQuestions NOTIFY changed)
    Q_PROPERTY(double bufferQuestions READ bufferQuestions NOTIFY changed)
    Q_PROPERTY(int totalAvailableQuestions READ totalAvailableQuestions NOTIFY changed)
    Q_PROPERTY(bool canCreateQuiz READ canCreateQuiz NOTIFY changed)
    Q_PROPERTY(bool isLanguageSubject READ isLanguageSubject NOTIFY changed)
    Q_PROPERTY(double questionsPerTopic READ getQuestionsPerTopic NOTIFY changed)

    // What the screen shows, worked out here so that the screen only lays it out.
    // Lists that are replaced only when their entries change, so their buttons stay put.
    Q_PROPERTY(QVariantList sectionButtons READ sectionButtons NOTIFY sectionsChanged)
    Q_PROPERTY(QVariant selectedSectionId READ selectedSectionId NOTIFY changed)
    Q_PROPERTY(QVariantList languageButtons READ languageButtons CONSTANT)
    Q_PROPERTY(TopicTileModel *topicTiles READ topicTileModel CONSTANT)
    Q_PROPERTY(QString numberOfQuestionsLabel READ numberOfQuestionsLabel NOTIFY changed)
    Q_PROPERTY(QString bufferQuestionsLabel READ bufferQuestionsLabel NOTIFY changed)
    Q_PROPERTY(bool sizeSliderEnabled READ sizeSliderEnabled NOTIFY changed)
    Q_PROPERTY(double sizeSliderTo READ sizeSliderTo NOTIFY changed)
    Q_PROPERTY(double sizeSliderValue READ sizeSliderValue NOTIFY changed)
    Q_PROPERTY(double sizeSliderStepSize READ sizeSliderStepSize NOTIFY changed)
    Q_PROPERTY(QString sizeError READ sizeError NOTIFY changed)
    Q_PROPERTY(bool bufferSliderEnabled READ bufferSliderEnabled NOTIFY changed)
    Q_PROPERTY(double bufferSliderTo READ bufferSliderTo NOTIFY changed)
    Q_PROPERTY(double bufferSliderValue READ bufferSliderValue NOTIFY changed)
    Q_PROPERTY(QString bufferError READ bufferError NOTIFY changed)
    Q_PROPERTY(QString bufferInfo READ bufferInfo NOTIFY changed)
    Q_PROPERTY(QString totalPoolText READ totalPoolText NOTIFY changed)
    Q_PROPERTY(QString perAttemptText READ perAttemptText NOTIFY changed)
    Q_PROPERTY(QString perTopicText READ perTopicText NOTIFY changed)
    Q_PROPERTY(QString availableText READ availableText NOTIFY changed)
    Q_PROPERTY(QString startsAtText READ startsAtText NOTIFY changed)
    Q_PROPERTY(QString endsAtText READ endsAtText NOTIFY changed)
    Q_PROPERTY(bool hasStartsAt READ hasStartsAt NOTIFY changed)
    Q_PROPERTY(bool hasEndsAt READ hasEndsAt NOTIFY changed)
public:
    explicit TeacherCreateQuizController(ApiClient *api = nullptr, const Clock *clock = nullptr,
                                         QObject *parent = nullptr);
    ~TeacherCreateQuizController() override;

    void classBegin() override {}
    void componentComplete() override;

    TopicsController *topicsController() const { return topicsController_; }
    const QList<json> &schoolClasses() const { return schoolClasses_; }
    const QList<json> &availableSections() const { return availableSections_; }
    const std::optional<json> &selectedSection() const { return selectedSection_; }
    const QList<json> &questionBank() const { return questionBank_; }
    const QList<Topic> &bankTopics() const { return bankTopics_; }
    const QList<Topic> &selectedTopics() const { return selectedTopics_; }
    const QHash<qint64, int> &topicQuestionCounts() const { return topicQuestionCounts_; }
    const std::optional<QDateTime> &startsAt() const { return startsAt_; }
    const std::optional<QDateTime> &endsAt() const { return endsAt_; }

    bool isLoadingTopics() const { return isLoadingTopics_; }
    bool isCreating() const { return isCreating_; }
    QString selectedClass() const { return selectedClass_.value_or(QString()); }
    bool hasSelectedSection() const { return selectedSection_.has_value(); }
    QString selectedSubject() const { return selectedSubject_.value_or(QString()); }
    QString selectedLanguage() const { return selectedLanguage_; }
    int selectedTopicCount() const { return int(selectedTopics_.size()); }
    double numberOfQuestions() const { return numberOfQuestions_; }
    double bufferQuestions() const { return bufferQuestions_; }
    int totalAvailableQuestions() const { return totalAvailableQuestions_; }

    QCoro::Task<> loadSchoolClasses();
    QCoro::Task<> loadQuestionBankByClass(QString className);

    Q_INVOKABLE void onClassSelected(const QString &className);
    void onSectionSelected(const json &section);
    // The section at that place of availableSections (for QML).
    Q_INVOKABLE void selectSection(int index);
    Q_INVOKABLE void onSubjectSelected(const QString &subject, const QVariant &topicId = {});
    bool isLanguageSubject() const;
    Q_INVOKABLE void onLanguageSelected(const QString &language);
    int getQuestionCountForTopic(const Topic &topic) const;
    void onTopicSelected(const Topic &topic, bool selected);
    // The offered topic with that id, ticked or not (for QML).
    Q_INVOKABLE void setTopicTicked(qint64 topicId, bool ticked);
    Q_INVOKABLE void updateNumberOfQuestions(double value);
    Q_INVOKABLE void updateBufferQuestions(double value);
    double getQuestionsPerTopic() const;
    // A date-time, or null/undefined for none.
    Q_INVOKABLE void updateStartsAt(const QVariant &value);
    Q_INVOKABLE void updateEndsAt(const QVariant &value);
    bool canCreateQuiz() const;
    QCoro::Task<bool> createQuiz();
    // Runs createQuiz and raises the outcome's notification; resets the form after a success.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void resetForm();

    // The request body createQuiz sends for the current form.
    json createQuizBody() const;
    QString topicDisplayName(const Topic &topic) const;
    static QString formatDateTime(const std::optional<QDateTime> &value);

    // Where the date and time pickers open for a value: {year, month, day, hour, minute} of the value
    // (now when none), and the first and last selectable days as yyyymmdd numbers.
    Q_INVOKABLE QVariantMap pickerSetup(bool forEnd) const;

    QVariantList sectionButtons() const;
    QVariant selectedSectionId() const;
    static QVariantList languageButtons();
    QVariantList topicTiles() const;
    TopicTileModel *topicTileModel() const { return topicTileModel_; }
    QString numberOfQuestionsLabel() const;
    QString bufferQuestionsLabel() const;
    bool sizeSliderEnabled() const { return totalAvailableQuestions_ >= 10; }
    double sizeSliderTo() const;
    double sizeSliderValue() const;
    double sizeSliderStepSize() const;
    QString sizeError() const;
    bool bufferSliderEnabled() const;
    double bufferSliderTo() const;
    double bufferSliderValue() const;
    QString bufferError() const;
    QString bufferInfo() const;
    QString totalPoolText() const;
    QString perAttemptText() const;
    QString perTopicText() const;
    QString availableText() const;
    QString startsAtText() const { return formatDateTime(startsAt_); }
    QString endsAtText() const { return formatDateTime(endsAt_); }
    bool hasStartsAt() const { return startsAt_.has_value(); }
    bool hasEndsAt() const { return endsAt_.has_value(); }

Q_SIGNALS:
    void sectionsChanged();

private:
    void loadAvailableSections(const QString &className);
    void updateTopicsController();
    void updateTopicsForSubjectAndLanguage();
    void calculateTotalQuestions();
    void updateSliderLimits();
    void initializeDefaultDates();
    void clearTopicChoice();
    int bufferLimit() const;
    QDateTime now() const;

    TopicsController *topicsController_;
    TopicTileModel *topicTileModel_;
    const Clock *clock_;
    QList<json> schoolClasses_;
    QList<json> availableSections_;
    std::optional<json> selectedSection_;
    QList<json> questionBank_;
    QList<Topic> bankTopics_;
    bool isLoadingTopics_ = false;
    std::optional<QString> selectedClass_;
    std::optional<QString> selectedSubject_;
    QList<Topic> selectedTopics_;
    QString selectedLanguage_ = QStringLiteral("English");
    double numberOfQuestions_ = 10;
    double bufferQuestions_ = 5;
    std::optional<QDateTime> startsAt_;
    std::optional<QDateTime> endsAt_;
    QHash<qint64, int> topicQuestionCounts_;
    int totalAvailableQuestions_ = 0;
    bool isCreating_ = false;
    // Only the answer to the latest question-bank request is used: an older one belongs to a
    // class the teacher may have left.
    quint64 bankRequest_ = 0;
};

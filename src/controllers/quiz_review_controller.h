#pragma once

#include "controllers/loading_controller.h"
#include "models/review_option_model.h"
#include "models/review_question_model.h"
#include "models/review_student_model.h"
#include "services/notification_service.h"
#include "services/preferences.h"

#include <QCoroTask>
#include <QList>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class RandomSource;
struct QuizDetails;

// One quiz stepped through question by question: its questions with options shown in a fresh random
// order on every load, the position on show, and whether its answer is revealed. Created by the
// review page, which it loads at once, and gone with it.
class QuizReviewController : public LoadingController, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    // Where its notifications go (QML: NotificationService); without one they are dropped.
    Q_PROPERTY(NotificationService *notifier READ notifier WRITE setNotifier)
    // Where hideNames is kept (QML: App.preferences); without them, its own on the application's file.
    Q_PROPERTY(Preferences *preferences READ preferences WRITE setPreferences)
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QVariant quizId READ quizId WRITE setQuizId NOTIFY quizIdChanged)
    Q_PROPERTY(int currentQuestionIndex READ currentQuestionIndex NOTIFY currentQuestionChanged)
    Q_PROPERTY(int totalQuestions READ totalQuestions NOTIFY currentQuestionChanged)
    Q_PROPERTY(bool answerRevealed READ answerRevealed NOTIFY answerRevealedChanged)
    Q_PROPERTY(bool hasNextQuestion READ hasNextQuestion NOTIFY currentQuestionChanged)
    Q_PROPERTY(bool hasPreviousQuestion READ hasPreviousQuestion NOTIFY currentQuestionChanged)
    Q_PROPERTY(QVariant currentQuestion READ currentQuestionValue NOTIFY currentQuestionChanged)
    Q_PROPERTY(ReviewQuestionModel *questions READ questionModel CONSTANT)
    Q_PROPERTY(ReviewOptionModel *options READ optionModel CONSTANT)
    Q_PROPERTY(ReviewStudentModel *students READ studentModel CONSTANT)
    // What the page shows of the current question, ready to display.
    Q_PROPERTY(QString positionText READ positionText NOTIFY currentQuestionChanged)
    Q_PROPERTY(QString questionIdText READ questionIdText NOTIFY currentQuestionChanged)
    Q_PROPERTY(QString topicText READ topicText NOTIFY currentQuestionChanged)
    Q_PROPERTY(QString questionText READ questionText NOTIFY currentQuestionChanged)
    Q_PROPERTY(QString assignedText READ assignedText NOTIFY currentQuestionChanged)
    Q_PROPERTY(QString correctText READ correctText NOTIFY currentQuestionChanged)
    Q_PROPERTY(QString wrongText READ wrongText NOTIFY currentQuestionChanged)
    Q_PROPERTY(QString accuracyText READ accuracyText NOTIFY currentQuestionChanged)
    Q_PROPERTY(DockedAction dockedAction READ dockedAction NOTIFY answerRevealedChanged)
    Q_PROPERTY(QString dockedCaption READ dockedCaption NOTIFY answerRevealedChanged)
    Q_PROPERTY(bool hasStudentList READ hasStudentList NOTIFY currentQuestionChanged)
    Q_PROPERTY(QString studentsHeading READ studentsHeading NOTIFY currentQuestionChanged)
    Q_PROPERTY(QString correctCountText READ correctCountText NOTIFY studentsChanged)
    Q_PROPERTY(QString studentsEmptyText READ studentsEmptyText NOTIFY currentQuestionChanged)
    // Names off the screen while the page is projected; kept across runs.
    Q_PROPERTY(bool hideNames READ hideNames WRITE setHideNames NOTIFY studentsChanged)
public:
    static constexpr auto kHideNamesKey = "review_hide_names";
    NotificationService *notifier() const { return notifier_.service(); }
    void setNotifier(NotificationService *notifier) { notifier_ = notifier; }
    Preferences *preferences() const { return preferences_; }
    // Reads hideNames from preferences.
    void setPreferences(Preferences *preferences);

    // The wide button under the question: reveal, go on, or the end of the quiz.
    enum DockedAction { Reveal, Next, Complete };
    Q_ENUM(DockedAction)

    // For QML: the application root's server connection and the real chance.
    explicit QuizReviewController(QObject *parent = nullptr);
    QuizReviewController(ApiClient *api, RandomSource &random, QObject *parent = nullptr);

    QVariant quizId() const { return quizId_; }
    void setQuizId(const QVariant &quizId);

    const QList<json> &questions() const { return questions_; }
    int currentQuestionIndex() const { return currentIndex_; }
    int totalQuestions() const { return int(questions_.size()); }
    bool answerRevealed() const { return revealed_; }
    bool hasNextQuestion() const { return currentIndex_ < totalQuestions() - 1; }
    bool hasPreviousQuestion() const { return currentIndex_ > 0; }
    // The record on show, or none when there are no questions or the position is outside them.
    const json *currentQuestion() const;
    QVariant currentQuestionValue() const;

    ReviewQuestionModel *questionModel() { return &questionModel_; }
    ReviewOptionModel *optionModel() { return &optionModel_; }
    ReviewStudentModel *studentModel() { return &studentModel_; }

    QString positionText() const;
    QString questionIdText() const;
    QString topicText() const;
    QString questionText() const;
    QString assignedText() const;
    QString correctText() const;
    QString wrongText() const;
    QString accuracyText() const;
    DockedAction dockedAction() const;
    QString dockedCaption() const;
    bool hasStudentList() const;
    QString studentsHeading() const;
    QString correctCountText() const;
    QString studentsEmptyText() const;
    // The current question's students in the panel's order, names hidden or not.
    const QList<ReviewStudent> &orderedStudents() const { return students_; }

    bool hideNames() const { return hideNames_; }
    void setHideNames(bool hide);

    bool hasContent() const override { return currentQuestion() != nullptr; }

    // One load of the quiz's details; never fails to its caller, the error line says why.
    QCoro::Task<> loadQuizDetails(qint64 quizId);

    Q_INVOKABLE void nextQuestion();
    Q_INVOKABLE void previousQuestion();
    Q_INVOKABLE void goToQuestion(int index);
    Q_INVOKABLE void revealAnswer();
    // The docked button and the space bar: reveal first, then on to the next question.
    Q_INVOKABLE void advance();
    // The page's keys (arrows, Page Up/Down, Space, Home, End, R); false when the key is not one.
    Q_INVOKABLE bool handleKey(int key, int modifiers = 0);

    // A question's stored options as display options: placeholders and text-less options dropped,
    // shuffled, numbered from 1 in the new order. Null when options is not an array.
    static std::optional<json> processOptions(const json &options, RandomSource &random);
    // The assigned students of a question, by name without regard to case; once revealed, those who
    // answered correctly first.
    static QList<ReviewStudent> orderStudents(const json &question, bool revealed);
    // "A" to "D" for display ids 1 to 4; nothing for any other value.
    static QString letterFor(const json &displayId);
    // A figure in text form, "0" when missing.
    static QString statText(const json *value);
    // A percentage with exactly one decimal, "0.0%" when missing or not a number.
    static QString percentText(const json *value);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void quizIdChanged();
    // The question on show: its place among the questions, its texts and figures.
    void currentQuestionChanged();
    // Whether its answer is revealed, and the docked button that follows from it.
    void answerRevealedChanged();
    // The students panel: its rows, its count of correct answers, hidden names.
    void studentsChanged();

private:
    friend class ReviewQuestionModel;
    friend class ReviewOptionModel;
    friend class ReviewStudentModel;

    // Makes index the question on show with its answer hidden, and announces once.
    void moveTo(int index);
    // Rebuilds the option and student rows for the question on show.
    void refreshRows();
    void refreshStudents();
    // Takes the details of a successful answer; false when they do not fit.
    bool applyDetails(const QuizDetails &details);
    const json *statOf(const char *key) const;

    QVariant quizId_;
    QList<json> questions_;
    int currentIndex_ = 0;
    bool revealed_ = false;
    bool hideNames_ = false;
    QList<json> options_;           // the current question's display options
    QList<ReviewStudent> students_; // the current question's students, in the panel's order
    RandomSource *random_;
    Preferences *preferences_ = nullptr;
    ReviewQuestionModel questionModel_{this};
    ReviewOptionModel optionModel_{this};
    ReviewStudentModel studentModel_{this};
    Notifier notifier_;
};

#pragma once

#include "controllers/question_entry_form.h"
#include "controllers/questions_controller.h"
#include "models/submission_batch_model.h"
#include "controllers/topics_controller.h"
#include "models/teacher_model.h"
#include "services/question_draft_store.h"
#include "services/notification_service.h"
#include "services/session.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Clock;

// The question contribution screen's state: the welcome and the guidelines, the strikes, the choice
// of class, subject, chapter and language, the batch being entered and the question being typed
// (the entry form's state lives here, so a draft can carry it), the submission, and the draft that
// keeps all of it on disk until it is sent. Created by the screen and gone with it; the topic
// catalogue and the upload are the application's.
class SubmitQuestionsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Where its notifications go (QML: NotificationService); without one they are dropped.
    Q_PROPERTY(NotificationService *notifier READ notifier WRITE setNotifier)
    Q_PROPERTY(TopicsController *catalogue READ catalogue WRITE setCatalogue NOTIFY collaboratorsChanged)
    Q_PROPERTY(QuestionsController *uploader READ uploader WRITE setUploader NOTIFY collaboratorsChanged)
    // Where the teacher record (the strikes) is read (QML: App.session); without one, its own on the
    // session store.
    Q_PROPERTY(Session *session READ session WRITE setSession)

    Q_PROPERTY(bool guidelinesAcknowledged READ guidelinesAcknowledged NOTIFY stepChanged)
    Q_PROPERTY(bool enteringQuestions READ enteringQuestions NOTIFY stepChanged)
    Q_PROPERTY(QString selectedClass READ selectedClass NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedSubject READ selectedSubject NOTIFY selectionChanged)
    // The chosen chapter as QML holds a topic; empty when none.
    Q_PROPERTY(QVariantMap selectedTopic READ selectedTopicForQml NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedLanguage READ selectedLanguage NOTIFY selectionChanged)
    Q_PROPERTY(QStringList offeredLanguages READ offeredLanguages NOTIFY selectionChanged)
    Q_PROPERTY(bool showLanguageSelector READ showLanguageSelector NOTIFY selectionChanged)
    Q_PROPERTY(bool canProceed READ canProceed NOTIFY selectionChanged)
    // After "Proceed" was pressed with a choice missing: what to choose ("Choose a subject") and
    // which choice it is ("class", "subject", "chapter", "language"); empty otherwise.
    Q_PROPERTY(QString selectionCheck READ selectionCheck NOTIFY selectionChanged)
    Q_PROPERTY(QString missingChoice READ missingChoice NOTIFY selectionChanged)
    Q_PROPERTY(QString headerSubtitle READ headerSubtitle NOTIFY stepChanged)

    Q_PROPERTY(bool selectionLoading READ selectionLoading NOTIFY catalogueStateChanged)
    Q_PROPERTY(QString selectionError READ selectionError NOTIFY catalogueStateChanged)

    Q_PROPERTY(bool canSubmitQuestions READ canSubmitQuestions NOTIFY strikesChanged)
    Q_PROPERTY(bool hasActiveStrikes READ hasActiveStrikes NOTIFY strikesChanged)
    Q_PROPERTY(QString strikeCountText READ strikeCountText NOTIFY strikesChanged)
    Q_PROPERTY(QStringList strikeLines READ strikeLines NOTIFY strikesChanged)
    Q_PROPERTY(QString strikeNote READ strikeNote NOTIFY strikesChanged)

    Q_PROPERTY(SubmissionBatchModel *batch READ batch CONSTANT)
    // The entry form over the batch; its half-typed question goes into the draft after a pause.
    Q_PROPERTY(QuestionEntryForm *entryForm READ entryForm CONSTANT)
    Q_PROPERTY(int questionCount READ questionCount NOTIFY submissionChanged)
    Q_PROPERTY(bool submitEnabled READ submitEnabled NOTIFY submissionChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY submissionChanged)
    Q_PROPERTY(QString submitTooltip READ submitTooltip NOTIFY submissionChanged)
    // The confirmation's five rows: {label, value, spoken}.
    Q_PROPERTY(QVariantList confirmationRows READ confirmationRows NOTIFY submissionChanged)
    Q_PROPERTY(QString unsavedChangesMessage READ unsavedChangesMessage NOTIFY submissionChanged)

    // The last upload from this screen was refused because the session has ended, and with what
    // words: "Sign in again" shows beside them until the next upload.
    Q_PROPERTY(bool uploadSessionEnded READ uploadSessionEnded NOTIFY submissionChanged)
    Q_PROPERTY(QString uploadSessionWords READ uploadSessionWords NOTIFY submissionChanged)

    // A draft from an earlier visit waits for "Restore" or "Discard".
    Q_PROPERTY(bool draftWaiting READ draftWaiting NOTIFY draftChanged)
    Q_PROPERTY(QString draftMessage READ draftMessage NOTIFY draftChanged)
    // The batch was sent once without an answer and not found in the logs: said above the list
    // until the batch changes, and the next "Submit Questions" asks first.
    Q_PROPERTY(bool possiblySent READ possiblySent NOTIFY submissionChanged)
    Q_PROPERTY(QString possiblySentNotice READ possiblySentNotice NOTIFY submissionChanged)
    // A blocked teacher's restored questions, kept for when the block ends; empty otherwise.
    Q_PROPERTY(QString keptQuestionsNote READ keptQuestionsNote NOTIFY submissionChanged)
    // Another window of the program edits this teacher's questions: this one shows them read-only,
    // never writes or removes the draft, and offers "Check again".
    Q_PROPERTY(bool draftHeldElsewhere READ draftHeldElsewhere NOTIFY draftChanged)
    Q_PROPERTY(QString draftHeldElsewhereWords READ draftHeldElsewhereWords CONSTANT)
public:
    static constexpr int kMinimumQuestions = 10;
    // The half-typed question is saved once typing has paused this long.
    static constexpr int kEntrySaveDelayMs = 1000;
    static constexpr qint64 kStrikeLifetimeSeconds = 15'552'000; // 180 days
    static inline const QString kEnglish = QStringLiteral("English");
    static inline const QString kPunjabi = QStringLiteral("ਪੰਜਾਬੀ");
    static inline const QString kHindi = QStringLiteral("हिंदी");
    static inline const QString kPossiblySentNotice =
        QStringLiteral("The server did not answer. Check My Submissions before sending again.");
    NotificationService *notifier() const { return notifier_.service(); }
    void setNotifier(NotificationService *notifier) { notifier_ = notifier; }
    Session *session() const { return session_; }
    void setSession(Session *session) { session_ = session ? session : ownSession_; }

    // For QML: the real clock and the application's data folder.
    explicit SubmitQuestionsController(QObject *parent = nullptr);
    SubmitQuestionsController(TopicsController *catalogue, QuestionsController *uploader, const Clock &clock,
                              QuestionDraftStore drafts, QObject *parent = nullptr);
    // A save still waiting for the pause in typing is made now.
    ~SubmitQuestionsController() override;

    TopicsController *catalogue() const { return catalogue_; }
    void setCatalogue(TopicsController *catalogue);
    QuestionsController *uploader() const { return uploader_; }
    void setUploader(QuestionsController *uploader);

    bool guidelinesAcknowledged() const { return guidelinesAcknowledged_; }
    bool enteringQuestions() const { return enteringQuestions_; }
    QString selectedClass() const { return selectedClass_; }
    QString selectedSubject() const { return selectedSubject_; }
    const std::optional<Topic> &selectedTopic() const { return selectedTopic_; }
    QString selectedLanguage() const { return selectedLanguage_; }
    QStringList offeredLanguages() const { return offeredLanguages_; }
    bool showLanguageSelector() const { return offeredLanguages_.size() >= 2; }
    bool canProceed() const;
    QString missingChoice() const;
    QString selectionCheck() const;
    QString headerSubtitle() const;

    bool selectionLoading() const;
    QString selectionError() const;

    // The strike rules, from the stored teacher record at every read.
    QStringList activeStrikes() const;
    bool canSubmitQuestions() const;
    int daysLeftBeforeStrikeExpires(const QString &strike) const;
    bool hasActiveStrikes() const { return !activeStrikes().isEmpty(); }
    QString strikeCountText() const;
    QStringList strikeLines() const;
    QString strikeNote() const;

    SubmissionBatchModel *batch() { return &batch_; }
    QuestionEntryForm *entryForm() { return &form_; }
    int maxBatchSize() const { return batch_.maxSize(); }
    const QList<SubmissionQuestion> &questions() const { return batch_.questions(); }
    int questionCount() const { return batch_.count(); }
    bool submitEnabled() const;
    bool isSubmitting() const;
    QString submitTooltip() const;
    QVariantList confirmationRows() const;
    QString unsavedChangesMessage() const;

    bool uploadSessionEnded() const { return !sessionWords_.isEmpty() && !isSubmitting(); }
    QString uploadSessionWords() const { return uploadSessionEnded() ? sessionWords_ : QString(); }

    bool draftWaiting() const { return waitingDraft_.has_value(); }
    QString draftMessage() const;
    bool possiblySent() const { return possiblySent_; }
    QString possiblySentNotice() const { return possiblySent_ ? kPossiblySentNotice : QString(); }
    QString keptQuestionsNote() const;

    // Language name as offered -> key sent, and back (an unknown key is English).
    static QString languageKey(const QString &language);
    static QString languageName(const QString &key);
    // The languages a subject exists in, from the first topic of its class and subject.
    static QStringList languagesFor(const std::optional<Topic> &topic);

    // After the screen's first frame: reloads the catalogue and looks for a draft.
    Q_INVOKABLE void start();
    // Tries again for the draft another window held; the screen comes back to life once it is free.
    Q_INVOKABLE void checkAgain();
    bool draftHeldElsewhere() const { return heldElsewhere_; }
    static QString draftHeldElsewhereWords() { return QuestionDraftStore::lockedElsewhereWords(); }
    Q_INVOKABLE void acknowledgeGuidelines();
    Q_INVOKABLE void onClassSelected(const QString &classNumber);
    Q_INVOKABLE void onSubjectSelected(const QString &subject, const QVariant &topicId);
    Q_INVOKABLE void onTopicSelected(const QVariantMap &topic);
    Q_INVOKABLE void selectLanguage(const QString &language);
    // On to the entry; false, with the check shown, while a choice is missing.
    Q_INVOKABLE bool proceed();
    // The entry form's new batch (a QList<SubmissionQuestion>).
    Q_INVOKABLE void onQuestionsUpdated(const QVariant &questions);
    // "Confirm & Submit": one upload at a time, however often it is pressed.
    Q_INVOKABLE void confirmSubmission();
    // "Go Back" confirmed: back to the welcome, the draft gone.
    Q_INVOKABLE void resetScreen();
    Q_INVOKABLE void restoreDraft();
    Q_INVOKABLE void discardDraft();

    void setQuestions(const QList<SubmissionQuestion> &questions);
    QCoro::Task<bool> performActualSubmission();
    // Whether a save of the half-typed question waits for the pause in typing; and making it now.
    Q_INVOKABLE bool entrySavePending() const { return entryPause_.isActive(); }
    void flushDraft();

Q_SIGNALS:
    void collaboratorsChanged();
    // Where the teacher is: the guidelines, the choices, or entering questions.
    void stepChanged();
    // The class, subject, chapter and language chosen, and what is still missing.
    void selectionChanged();
    // The topic catalogue's load, as the choices show it.
    void catalogueStateChanged();
    // The teacher's strikes and whether they block a submission.
    void strikesChanged();
    // The batch and its sending: the count, whether and how it can be sent, how the last sending ended.
    void submissionChanged();
    // A draft from an earlier visit, or one held by another window.
    void draftChanged();

private:
    enum Change { Step = 1, Selection = 2, CatalogueState = 4, Strikes = 8, Submission = 16, Draft = 32, All = 63 };
    void announce(int changes);
    std::optional<Teacher> teacher() const;
    void updateAvailableLanguages();
    void clearChoices();
    void saveDraft();
    void onEntryEdited();
    void removeDraft();
    void applyRestoredChoices();
    void onCatalogueChanged();
    void resetState();
    // The batch now on its way, and what it was chosen for.
    SubmissionBatch batchToSend() const;
    // A screen opened while this teacher's batch is on its way shows that batch, locked, until it settles.
    bool followBatchInFlight(const Teacher &record);
    void onBatchSettled(const SubmissionBatch &batch, SubmissionOutcome outcome);
    void onBatchRefused(const QList<SubmissionQuestion> &sent, const QList<QuestionProblem> &problems);

    QPointer<TopicsController> catalogue_;
    QPointer<QuestionsController> uploader_;
    const Clock *clock_;
    QuestionDraftStore drafts_;

    bool guidelinesAcknowledged_ = false;
    bool proceedTried_ = false;
    bool enteringQuestions_ = false;
    QString selectedClass_;
    QString selectedSubject_;
    std::optional<Topic> selectedTopic_;
    QString selectedLanguage_;
    QStringList offeredLanguages_;
    SubmissionBatchModel batch_;
    QuestionEntryForm form_;
    QTimer entryPause_;
    // What the draft file holds as this screen last wrote it: an unchanged draft is not written again.
    QByteArray lastDraftWritten_;

    // This screen's batch is on its way (sent from here, or followed since the screen opened).
    bool following_ = false;
    bool possiblySent_ = false;
    // The words of an upload refused for an ended session; empty otherwise.
    QString sessionWords_;
    std::optional<QuestionDraft> waitingDraft_;
    // A restored draft's chapter and language, settled once the catalogue has loaded.
    std::optional<QuestionDraft> restoring_;
    bool draftWriteFailed_ = false;
    // An earlier draft could be neither read nor set aside: nothing is written over it this visit.
    bool draftBlocked_ = false;
    // Another window holds the draft.
    bool heldElsewhere_ = false;
    // The draft folder is not private: no draft is kept.
    bool draftsOff_ = false;

    QVariantMap selectedTopicForQml() const;
    Notifier notifier_;
    Session *ownSession_;
    Session *session_;
};

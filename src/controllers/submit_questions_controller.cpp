/*
 * Runs the screen on which a teacher chooses a class, subject, chapter and language, types
 * questions into a batch and sends it for review. The entry form works on the batch model and
 * hands changed lists back through questionsUpdated, which ends in setQuestions() and a saved
 * draft. Sending goes through the uploader, whose batchSettled and batchRefused signals bring the
 * result back here. start() decides whether to follow a batch already on its way, offer a stored
 * draft, or show another window's. Methods change the state first and then call announce(), so
 * that listeners read settled values.
 */
#include "controllers/submit_questions_controller.h"

#include "services/notification_service.h"
#include "utils/clock.h"
#include "utils/date_time.h"

#include <QFileInfo>
#include <QJSValue>
#include <QLocale>
#include <QLoggingCategory>

#include <utility>

// The category starts at info level, so the qCDebug lines that give the reason for a failed draft
// write or removal stay silent unless debug output is switched on.
Q_LOGGING_CATEGORY(lcSubmit, "orvanta.submit", QtInfoMsg)

namespace {

// Both 0 and 1 give no suffix; 2 and above give "s".
QString plural(qsizetype count)
{
    return count < 2 ? QString() : QStringLiteral("s");
}

// These keys go into stored drafts and sent batches, while the display names are what the pickers
// and selectedLanguage_ hold. A changed key would no longer match the language of a draft saved
// earlier, and the restore would leave that language unchosen if several are offered.
const QString kEnglishKey = QStringLiteral("english");
const QString kPunjabiKey = QStringLiteral("punjabi");
const QString kHindiKey = QStringLiteral("hindi");

} // namespace

// The form QML creates: catalogue and uploader start as null and arrive later through their
// setters, so the methods here have to cope with either being absent.
SubmitQuestionsController::SubmitQuestionsController(QObject *parent)
    : SubmitQuestionsController(nullptr, nullptr, Clock::system(), QuestionDraftStore(), parent)
{
}

// The controller makes a session of its own as a child, so session_ points at something from the
// start. The setters run last, once the form, batch and timer are wired, because they already emit
// signals.
SubmitQuestionsController::SubmitQuestionsController(TopicsController *catalogue, QuestionsController *uploader,
                                                     const Clock &clock, QuestionDraftStore drafts,
                                                     QObject *parent)
    : QObject(parent), clock_(&clock), drafts_(std::move(drafts)), ownSession_(new Session(this)),
      session_(ownSession_)
{
    connect(&batch_, &SubmissionBatchModel::countChanged, this, &SubmitQuestionsController::submissionChanged);
    // The form is given the batch model to read, but its changes come back as a whole list through
    // questionsUpdated, so setQuestions() can refuse them during an upload.
    form_.setQuestions(&batch_);
    connect(&form_, &QuestionEntryForm::questionsUpdated, this, &SubmitQuestionsController::onQuestionsUpdated);
    // Every keystroke and every switch of the form, saved once the teacher pauses.
    connect(&form_, &QuestionEntryForm::inputsChanged, this, &SubmitQuestionsController::onEntryEdited);
    connect(&form_, &QuestionEntryForm::changed, this, &SubmitQuestionsController::onEntryEdited);
    // Calling start() on a running QTimer begins the interval again, so steady typing keeps
    // putting the save off until there is a gap of kEntrySaveDelayMs.
    entryPause_.setSingleShot(true);
    entryPause_.setInterval(kEntrySaveDelayMs);
    connect(&entryPause_, &QTimer::timeout, this, &SubmitQuestionsController::saveDraft);
    setCatalogue(catalogue);
    setUploader(uploader);
}

// A save still waiting for its pause would be lost with the timer, so it is written now.
SubmitQuestionsController::~SubmitQuestionsController()
{
    flushDraft();
}

// Setting the same catalogue again does nothing, which avoids a second connection and a second
// call of onCatalogueChanged() for one load.
void SubmitQuestionsController::setCatalogue(TopicsController *catalogue)
{
    if (catalogue_ == catalogue) {
        return;
    }
    if (catalogue_) {
        // Cuts all connections from the old catalogue to this object; otherwise its later loads
        // would still drive this screen.
        disconnect(catalogue_, nullptr, this, nullptr);
    }
    catalogue_ = catalogue;
    if (catalogue_) {
        connect(catalogue_, &TopicsController::loadStateChanged, this, &SubmitQuestionsController::onCatalogueChanged);
    }
    Q_EMIT collaboratorsChanged();
    announce(All);
}

// Accepts null, which leaves the screen usable for choosing and typing while
// performActualSubmission() sends nothing.
void SubmitQuestionsController::setUploader(QuestionsController *uploader)
{
    if (uploader_ == uploader) {
        return;
    }
    if (uploader_) {
        disconnect(uploader_, nullptr, this, nullptr);
    }
    uploader_ = uploader;
    if (uploader_) {
        connect(uploader_, &QuestionsController::loadStateChanged, this, &SubmitQuestionsController::submissionChanged);
        connect(uploader_, &QuestionsController::sendingChanged, this, &SubmitQuestionsController::submissionChanged);
        connect(uploader_, &QuestionsController::batchSettled, this, &SubmitQuestionsController::onBatchSettled);
        connect(uploader_, &QuestionsController::batchRefused, this, &SubmitQuestionsController::onBatchRefused);
        // The batch takes its size limit from the uploader at this moment; with a null uploader it
        // keeps the limit it had.
        batch_.setMaxSize(uploader_->maxBatchSize());
    }
    Q_EMIT collaboratorsChanged();
    announce(All);
}

// Takes a set of flags joined with | and emits one signal for each group, in a fixed order with
// the step first. Callers pass several flags at once, as in Step | Selection, after the last field
// has been changed.
void SubmitQuestionsController::announce(int changes)
{
    if (changes & Step) {
        Q_EMIT stepChanged();
    }
    if (changes & Selection) {
        Q_EMIT selectionChanged();
    }
    if (changes & CatalogueState) {
        Q_EMIT catalogueStateChanged();
    }
    if (changes & Strikes) {
        Q_EMIT strikesChanged();
    }
    // The confirmation's rows name the choices beside the count.
    if (changes & (Submission | Selection)) {
        Q_EMIT submissionChanged();
    }
    if (changes & Draft) {
        Q_EMIT draftChanged();
    }
}

// ---- Choices ----

QVariantMap SubmitQuestionsController::selectedTopicForQml() const
{
    return selectedTopic_ ? selectedTopic_->toVariantMap() : QVariantMap();
}

bool SubmitQuestionsController::canProceed() const
{
    return missingChoice().isEmpty();
}

// Returns the first choice still to be made, in the order in which each one depends on the one
// before, or an empty string when the selection is complete. The word is both a code compared
// elsewhere and part of the text shown, so selectionCheck() must follow a change to it.
QString SubmitQuestionsController::missingChoice() const
{
    if (selectedClass_.isEmpty()) {
        return QStringLiteral("class");
    }
    if (selectedSubject_.isEmpty()) {
        return QStringLiteral("subject");
    }
    if (!selectedTopic_) {
        return QStringLiteral("chapter");
    }
    // Language counts as missing only when there is a real choice: with one on offer,
    // updateAvailableLanguages() has already selected it.
    if (offeredLanguages_.size() > 1 && selectedLanguage_.isEmpty()) {
        return QStringLiteral("language");
    }
    return {};
}

QString SubmitQuestionsController::selectionCheck() const
{
    // Said once "Proceed" was pressed, and gone as soon as the choice is made.
    const QString missing = proceedTried_ ? missingChoice() : QString();
    if (missing.isEmpty()) {
        return {};
    }
    // The other words fit "Choose a %1", so "subject" gives "Choose a subject"; language has its
    // own sentence.
    return missing == u"language" ? QStringLiteral("Choose the language of your questions")
                                  : QStringLiteral("Choose a %1").arg(missing);
}

QString SubmitQuestionsController::headerSubtitle() const
{
    return enteringQuestions_ ? QStringLiteral("Add questions to your submission")
                              : QStringLiteral("Select class, subject and topic to begin");
}

// True only while there is no topic to show, so refreshing a catalogue that is already filled
// leaves the pickers on screen.
bool SubmitQuestionsController::selectionLoading() const
{
    return catalogue_ && catalogue_->isLoading() && catalogue_->topics().isEmpty();
}

QString SubmitQuestionsController::selectionError() const
{
    // An error is held back during a first load, so a retry does not show the old message beside
    // the loading state.
    return catalogue_ && !selectionLoading() ? catalogue_->errorMessage() : QString();
}

// Anything that is not Punjabi or Hindi, an empty name included, becomes the English key. Code
// that must keep "not chosen yet" apart has to test for empty first, as saveDraft() does.
QString SubmitQuestionsController::languageKey(const QString &language)
{
    if (language == kPunjabi) {
        return kPunjabiKey;
    }
    if (language == kHindi) {
        return kHindiKey;
    }
    return kEnglishKey;
}

// The way back from languageKey(), with the same fallback: an unknown or empty key reads as
// English.
QString SubmitQuestionsController::languageName(const QString &key)
{
    if (key == kPunjabiKey) {
        return kPunjabi;
    }
    if (key == kHindiKey) {
        return kHindi;
    }
    return kEnglish;
}

// English is offered even without a topic. A non-empty subjectAlt1 adds Punjabi and a non-empty
// subjectAlt2 adds Hindi, so a topic with only the second filled gives English and Hindi.
QStringList SubmitQuestionsController::languagesFor(const std::optional<Topic> &topic)
{
    QStringList languages{kEnglish};
    if (topic && topic->subjectAlt1 && !topic->subjectAlt1->isEmpty()) {
        languages << kPunjabi;
    }
    if (topic && topic->subjectAlt2 && !topic->subjectAlt2->isEmpty()) {
        languages << kHindi;
    }
    return languages;
}

// Works from the class and subject already stored, so callers set those first. It also overwrites
// selectedLanguage_, which is why a restored language is put back only after this call.
void SubmitQuestionsController::updateAvailableLanguages()
{
    if (selectedClass_.isEmpty() || selectedSubject_.isEmpty() || !catalogue_) {
        offeredLanguages_.clear();
        selectedLanguage_.clear();
        return;
    }
    offeredLanguages_ = languagesFor(catalogue_->getTopicPropertiesForSubject(selectedClass_, selectedSubject_));
    // One language is chosen at once; with more, the teacher picks.
    selectedLanguage_ = offeredLanguages_.size() == 1 ? offeredLanguages_.constFirst() : QString();
}

void SubmitQuestionsController::acknowledgeGuidelines()
{
    guidelinesAcknowledged_ = true;
    announce(Step);
}

// A new class makes the subject, chapter and language meaningless, so they are cleared together.
// Choosing the same class again returns early and keeps them.
void SubmitQuestionsController::onClassSelected(const QString &classNumber)
{
    if (classNumber == selectedClass_) {
        return;
    }
    selectedClass_ = classNumber;
    selectedSubject_.clear();
    selectedTopic_.reset();
    selectedLanguage_.clear();
    offeredLanguages_.clear();
    if (catalogue_) {
        catalogue_->updateAvailableSubjects(classNumber);
        // The chapter picker empties at once.
        catalogue_->setAvailableTopics({});
    }
    announce(Selection);
}

void SubmitQuestionsController::onSubjectSelected(const QString &subject, const QVariant &topicId)
{
    Q_UNUSED(topicId) // the picker's representative topic says nothing about the chapter
    if (subject == selectedSubject_) {
        return;
    }
    selectedSubject_ = subject;
    selectedTopic_.reset();
    selectedLanguage_.clear();
    if (catalogue_) {
        // The catalogue narrows its chapters to this class and subject; onTopicSelected() later
        // searches that narrowed list.
        catalogue_->updateAvailableTopics(selectedClass_, subject);
    }
    updateAvailableLanguages();
    announce(Selection);
}

// Only the id is taken from the map; the stored topic is the catalogue's own record. An id that is
// not among the available topics, or a map without one, leaves the earlier choice as it was.
void SubmitQuestionsController::onTopicSelected(const QVariantMap &topic)
{
    if (!catalogue_) {
        return;
    }
    const qint64 id = topic.value(QStringLiteral("id")).toLongLong();
    for (const Topic &candidate : catalogue_->availableTopics()) {
        if (candidate.id == id) {
            selectedTopic_ = candidate;
            announce(Selection);
            return;
        }
    }
}

void SubmitQuestionsController::selectLanguage(const QString &language)
{
    // A language that is not on offer is ignored, so selectedLanguage_ stays within
    // offeredLanguages_.
    if (offeredLanguages_.contains(language) && language != selectedLanguage_) {
        selectedLanguage_ = language;
        announce(Selection);
    }
}

// Moves on to typing questions when the selection is complete. Otherwise it sets proceedTried_,
// which makes selectionCheck() start naming the missing choice, and returns false.
bool SubmitQuestionsController::proceed()
{
    if (!canProceed()) {
        proceedTried_ = true;
        announce(Selection);
        return false;
    }
    proceedTried_ = false;
    enteringQuestions_ = true;
    // A restored batch now belongs to the chapter just chosen.
    if (!batch_.questions().isEmpty() || !form_.entry().isEmpty()) {
        saveDraft();
    }
    announce(Step | Selection);
    return true;
}

// ---- Strikes ----

std::optional<Teacher> SubmitQuestionsController::teacher() const
{
    return session_->teacher();
}

QStringList SubmitQuestionsController::activeStrikes() const
{
    const std::optional<Teacher> record = teacher();
    if (!record) {
        return {};
    }
    const QDateTime now = clock_->now();
    QStringList active;
    // Strikes whose text is not a date-time are left out, and one whose lifetime ends exactly now
    // no longer counts. strikeLines() relies on the first rule when it reads the parsed date
    // without a test.
    for (const QString &strike : record->rejectionStrikes) {
        const std::optional<QDateTime> at = parseDateTime(strike);
        if (at && at->addSecs(kStrikeLifetimeSeconds) > now) {
            active << strike;
        }
    }
    return active;
}

// Without a teacher record nothing speaks against submitting, so the answer is true; with one, the
// record decides by the injected clock.
bool SubmitQuestionsController::canSubmitQuestions() const
{
    const std::optional<Teacher> record = teacher();
    return !record || record->canSubmitNewQuestions(*clock_);
}

int SubmitQuestionsController::daysLeftBeforeStrikeExpires(const QString &strike) const
{
    const std::optional<QDateTime> at = parseDateTime(strike);
    if (!at) {
        return 0;
    }
    const qint64 seconds = clock_->now().secsTo(at->addSecs(kStrikeLifetimeSeconds));
    // Whole days, rounded down: 90,000 seconds left give 1 day, and 86,399 give 0, so a strike in
    // its last day is still active but shows "0 days". An expired strike gives 0 as well.
    return seconds < 0 ? 0 : int(seconds / 86'400);
}

QString SubmitQuestionsController::strikeCountText() const
{
    const qsizetype count = activeStrikes().size();
    return QStringLiteral("You have %1 active strike%2:").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

QStringList SubmitQuestionsController::strikeLines() const
{
    // The date as the server wrote it, in its own offset: no conversion to local time.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    QStringList lines;
    for (const QString &strike : activeStrikes()) {
        const QDate date = parseDateTime(strike)->date();
        const int days = daysLeftBeforeStrikeExpires(strike);
        lines << QStringLiteral("Strike on %1 • Expires in %2 day%3")
                     .arg(english.toString(date, QStringLiteral("MMM dd, yyyy")))
                     .arg(days)
                     .arg(days == 1 ? QString() : QStringLiteral("s"));
    }
    return lines;
}

QString SubmitQuestionsController::strikeNote() const
{
    // The limit of 3 and the 180 days are written out in these texts, apart from
    // kStrikeLifetimeSeconds and the record's own check, so a change to either rule has to be
    // carried over here.
    return activeStrikes().size() < 3
               ? QStringLiteral("Strikes expire after 180 days. You will be blocked from submitting with 3+ strikes.")
               : QStringLiteral("You cannot submit new questions with 3 or more strikes. Strikes expire after 180 days.");
}

// ---- The batch and its submission ----

bool SubmitQuestionsController::submitEnabled() const
{
    // One batch at a time for the whole program.
    return questionCount() >= kMinimumQuestions && questionCount() <= maxBatchSize() && canSubmitQuestions() &&
           !(uploader_ && uploader_->isSending());
}

// Tells whether this screen is following a batch of its own. submitEnabled() also asks the
// uploader, which may be sending while nothing is followed here.
bool SubmitQuestionsController::isSubmitting() const
{
    return following_;
}

QString SubmitQuestionsController::submitTooltip() const
{
    // Past the limit, what to do about it (a draft from before the limit, or a lowered setting).
    if (const QString tooMany = QuestionChecks::batchTooLarge(questionCount(), maxBatchSize()); !tooMany.isEmpty()) {
        return tooMany;
    }
    return questionCount() >= kMinimumQuestions && canSubmitQuestions()
               ? QStringLiteral("Submit %1 question%2 for review").arg(questionCount()).arg(plural(questionCount()))
               : QStringLiteral("Add at least %1 question%2 to submit").arg(kMinimumQuestions).arg(plural(kMinimumQuestions));
}

QVariantList SubmitQuestionsController::confirmationRows() const
{
    // `spoken`: the row as one line for a screen reader.
    const auto row = [](const QString &label, const QString &value) {
        return QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("spoken"), QStringLiteral("%1: %2").arg(label, value)}};
    };
    // An unchosen language is shown as English, which agrees with batchToSend(), where
    // languageKey() turns an empty name into the English key. What the teacher confirms is what
    // goes out.
    return {row(QStringLiteral("Class"), selectedClass_), row(QStringLiteral("Subject"), selectedSubject_),
            row(QStringLiteral("Topic"), selectedTopic_ ? selectedTopic_->topic.value_or(QString()) : QString()),
            row(QStringLiteral("Language"), selectedLanguage_.isEmpty() ? kEnglish : selectedLanguage_),
            row(QStringLiteral("Questions"),
                QStringLiteral("%1 question%2").arg(questionCount()).arg(plural(questionCount())))};
}

QString SubmitQuestionsController::unsavedChangesMessage() const
{
    if (questionCount() == 0) {
        return QStringLiteral("You have unsaved changes. Are you sure you want to go back?");
    }
    return QStringLiteral("You have %1 unsaved question%2. Are you sure you want to go back? All progress will be lost.")
        .arg(questionCount())
        .arg(plural(questionCount()));
}

// The one entry for a changed list from the form: it updates the model, stores the draft and tells
// the view, in that order.
void SubmitQuestionsController::setQuestions(const QList<SubmissionQuestion> &questions)
{
    // The entry form is locked while an upload runs: what was sent is what the batch holds.
    if (isSubmitting()) {
        return;
    }
    // Changed, it is no longer the batch that may have been sent.
    if (questions != batch_.questions()) {
        // The comparison has to come before batch_.replace(), since afterwards the two lists would
        // be equal and the mark would stay on questions that were never sent.
        possiblySent_ = false;
    }
    batch_.replace(questions);
    saveDraft();
    announce(Submission);
}

// Accepts the list as its C++ type or as the generic list that QML produces. A single item of
// another type rejects the whole update, so the batch is not replaced by a shortened list.
void SubmitQuestionsController::onQuestionsUpdated(const QVariant &questions)
{
    if (questions.metaType() == QMetaType::fromType<QList<SubmissionQuestion>>()) {
        setQuestions(questions.value<QList<SubmissionQuestion>>());
        return;
    }
    // Through QML the list arrives as an array of its values.
    QVariant list = questions;
    if (list.metaType() == QMetaType::fromType<QJSValue>()) {
        list = list.value<QJSValue>().toVariant();
    }
    if (!list.canConvert<QVariantList>()) {
        qCWarning(lcSubmit) << "Not a list of questions:" << questions.metaType().name();
        return;
    }
    QList<SubmissionQuestion> converted;
    for (const QVariant &item : list.toList()) {
        if (item.metaType() != QMetaType::fromType<SubmissionQuestion>()) {
            qCWarning(lcSubmit) << "Not a question:" << item.metaType().name();
            return;
        }
        converted.append(item.value<SubmissionQuestion>());
    }
    setQuestions(converted);
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
// Task object, and the result comes back through onBatchSettled().
void SubmitQuestionsController::confirmSubmission()
{
    performActualSubmission();
}

// Copies the choices and questions into a batch of its own, so later changes on the screen do not
// reach what is being sent. The topic is optional here, but performActualSubmission() has already
// refused to go on without one.
SubmissionBatch SubmitQuestionsController::batchToSend() const
{
    SubmissionBatch batch;
    if (const std::optional<Teacher> record = teacher()) {
        batch.teacherId = record->id;
    }
    batch.classNumber = selectedClass_;
    batch.subject = selectedSubject_;
    if (selectedTopic_) {
        batch.topicId = selectedTopic_->id;
        batch.chapter = selectedTopic_->topic.value_or(QString());
    }
    batch.language = languageKey(selectedLanguage_);
    batch.questions = batch_.questions();
    return batch;
}

// Sends the batch and yields true only when the server has it, whether accepted at once or found
// to have arrived after all. The work on the screen after the answer is done in onBatchSettled(),
// not here.
QCoro::Task<bool> SubmitQuestionsController::performActualSubmission()
{
    QPointer<QuestionsController> uploader = uploader_;
    // A second "Confirm & Submit" while the first upload runs sends nothing.
    if (isSubmitting() || !uploader || uploader->isSending() || !selectedTopic_) {
        co_return false;
    }
    // Nothing of the draft is left waiting for a pause while the batch is on its way.
    flushDraft();
    // Set before submitBatch() is called, because onBatchSettled() ignores a result that arrives
    // while following_ is false. It also locks setQuestions() from here on.
    following_ = true;
    announce(Submission);
    // The upload is the application's: it goes on, and settles the draft, if this screen goes.
    const SubmissionOutcome outcome = co_await uploader->submitBatch(batchToSend(), drafts_);
    // Only the local outcome is read after the wait; this object may be gone by then, so no member
    // may be touched here.
    co_return outcome == SubmissionOutcome::Accepted || outcome == SubmissionOutcome::ReachedAfterAll;
}

void SubmitQuestionsController::onBatchSettled(const SubmissionBatch &batch, SubmissionOutcome outcome)
{
    Q_UNUSED(batch)
    if (!following_) {
        // A batch this screen does not follow must not reset it or change its marks.
        return;
    }
    // Cleared for every outcome, which unlocks setQuestions() again. Success then empties the
    // screen and drops the draft; the other outcomes keep the questions in place.
    following_ = false;
    switch (outcome) {
    case SubmissionOutcome::Accepted:
    case SubmissionOutcome::ReachedAfterAll:
        resetScreen();
        return;
    case SubmissionOutcome::PossiblySent:
        // Kept with the next saved draft, so a later visit warns that these questions may have
        // arrived. Changing the batch in setQuestions() clears it.
        possiblySent_ = true;
        break;
    case SubmissionOutcome::Refused:
        // The batch, the chapter and the language stay, so the teacher can correct and send again.
        break;
    }
    announce(Submission);
}

// Rebuilds the screen from a batch that is still being sent, for example when the teacher left and
// came back. Returns false, with nothing changed, when there is none or when it belongs to another
// teacher.
bool SubmitQuestionsController::followBatchInFlight(const Teacher &record)
{
    if (!uploader_ || !uploader_->batchInFlight() || uploader_->batchInFlight()->teacherId != record.id) {
        return false;
    }
    // A copy, so the values used below do not depend on the uploader still holding its batch.
    const SubmissionBatch flight = *uploader_->batchInFlight();
    resetState();
    guidelinesAcknowledged_ = true;
    selectedClass_ = flight.classNumber;
    selectedSubject_ = flight.subject;
    // The chapter is put together from the batch itself, as the catalogue may not be loaded yet;
    // only the fields the batch carries are filled.
    Topic topic;
    topic.id = flight.topicId;
    topic.classNumber = flight.classNumber;
    topic.subject = flight.subject;
    topic.topic = flight.chapter;
    selectedTopic_ = topic;
    selectedLanguage_ = languageName(flight.language);
    // Offering just the batch's language keeps missingChoice() from asking for one.
    offeredLanguages_ = {selectedLanguage_};
    batch_.replace(flight.questions);
    // Its draft says whether it was sent once before without an answer.
    const QuestionDraftStore::ReadResult read = drafts_.read(record.id, clock_->now());
    // The stored mark counts only if the draft holds the same questions; a draft with others says
    // nothing about this batch.
    possiblySent_ = read.draft && read.draft->questions == flight.questions && read.draft->possiblySent;
    enteringQuestions_ = true;
    following_ = true;
    announce(All);
    return true;
}

void SubmitQuestionsController::onBatchRefused(const QList<SubmissionQuestion> &sent,
                                               const QList<QuestionProblem> &problems)
{
    // Only about the batch this screen holds: the list marks the questions the server named. A refusal
    // that names none leaves earlier marks, as the questions have not changed.
    if (sent != batch_.questions()) {
        return;
    }
    if (!problems.isEmpty()) {
        batch_.setProblems(problems);
    }
    // Holds the uploader's message only when the session has ended; another kind of refusal clears
    // an earlier one.
    sessionWords_ = uploader_ && uploader_->sessionEnded() ? uploader_->errorMessage() : QString();
    announce(Submission);
}

// Returns choices, batch and form to the start without touching the stored draft or the flags that
// forbid saving. Callers announce the rest themselves; only the step is announced here.
void SubmitQuestionsController::resetState()
{
    sessionWords_.clear();
    // The entry form goes before its list empties, so no row is still being built for it.
    if (enteringQuestions_) {
        // Turning this off first also makes onEntryEdited() ignore the changes that emptying the
        // form sets off, so no save is started by the reset.
        enteringQuestions_ = false;
        announce(Step);
    }
    batch_.replace({});
    form_.clearForm();
    guidelinesAcknowledged_ = false;
    proceedTried_ = false;
    selectedClass_.clear();
    selectedSubject_.clear();
    selectedTopic_.reset();
    selectedLanguage_.clear();
    offeredLanguages_.clear();
    restoring_.reset();
    possiblySent_ = false;
}

// The full reset after a batch has arrived: the draft goes too, since its questions need no second
// sending.
void SubmitQuestionsController::resetScreen()
{
    resetState();
    removeDraft();
    announce(All);
}

// ---- The draft ----

void SubmitQuestionsController::start()
{
    // Comes before the early returns below, so the catalogue is refreshed even without a teacher
    // record.
    if (catalogue_) {
        catalogue_->refresh();
    }
    const std::optional<Teacher> record = teacher();
    if (!record) {
        return;
    }
    // The draft is the batch on its way: nothing to restore while it is.
    if (followBatchInFlight(*record)) {
        return;
    }
    if (const QString problem = drafts_.folderProblem(); !problem.isEmpty()) {
        // Set on each visit that meets the problem, even when the message is not repeated, because
        // saveDraft() and removeDraft() depend on it.
        draftsOff_ = true;
        // Said once a run, not at every visit.
        static bool said = false;
        if (!std::exchange(said, true)) {
            notifier_.warning(problem, QStringLiteral("Draft Not Kept"));
        }
        return;
    }
    // The lock is asked for before the ordinary read below, because that read may move an
    // unreadable file aside, which must not happen to a file another window is using.
    if (drafts_.lock(record->id) == QuestionDraftStore::Lock::Elsewhere) {
        heldElsewhere_ = true;
        // The other window's questions as they are on disk, shown read-only: read without the lock,
        // so never moved or set aside, and no save is made while it holds them.
        const QuestionDraftStore::ReadResult other = drafts_.read(record->id, clock_->now());
        if (other.draft && !other.draft->isEmpty()) {
            waitingDraft_ = other.draft;
            restoreDraft();
        }
        announce(All);
        return;
    }
    const QuestionDraftStore::ReadResult read = drafts_.read(record->id, clock_->now());
    // A file set aside is out of the way, so new drafts can be saved as usual.
    if (!read.setAsideAs.isEmpty()) {
        notifier_.warning(
            QStringLiteral("Your unsent questions could not be read, so they were not restored. The file was kept as "
                           "%1.")
                .arg(QFileInfo(read.setAsideAs).fileName()),
            QStringLiteral("Draft Not Restored"));
    } else if (!read.draft && !read.error.isEmpty()) {
        // Here the unreadable file is still in its place, so saving is blocked to keep from
        // writing over it.
        draftBlocked_ = true;
        notifier_.warning(
            QStringLiteral("Your unsent questions could not be read: %1. They are left as they are.").arg(read.error),
            QStringLiteral("Draft Not Restored"));
    }
    if (read.draft && !read.draft->isEmpty()) {
        // Only offered at this point: the teacher restores or discards it, and until then
        // saveDraft() leaves the file alone.
        waitingDraft_ = read.draft;
        announce(Draft);
    }
}

// Builds the sentence from the parts that exist. Two questions for class 8, Science give "You have
// 2 questions (class 8, Science) that were not sent."; one question plus typed text gives "1
// question ... and a half-typed one that were not sent."
QString SubmitQuestionsController::draftMessage() const
{
    if (!waitingDraft_) {
        return {};
    }
    const qsizetype count = waitingDraft_->questions.size();
    QString choice = waitingDraft_->classNumber.isEmpty() ? QString() : QStringLiteral("class %1").arg(waitingDraft_->classNumber);
    if (!waitingDraft_->subject.isEmpty()) {
        choice += (choice.isEmpty() ? QString() : QStringLiteral(", ")) + waitingDraft_->subject;
    }
    choice = choice.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(choice);
    // Checked before the other wordings, because sending such questions again could create
    // duplicates.
    if (waitingDraft_->possiblySent) {
        return QStringLiteral("You have %1 question%2%3 that may have reached the server: it did not answer when "
                              "they were sent. Restore them and check My Submissions before sending again, or "
                              "discard them.")
            .arg(count)
            .arg(plural(count))
            .arg(choice);
    }
    const bool typing = waitingDraft_->entry && !waitingDraft_->entry->isEmpty();
    if (count == 0) {
        return QStringLiteral("You have a half-typed question%1 that was not sent. Restore it to carry on where you "
                              "left off, or discard it for good.")
            .arg(choice);
    }
    return QStringLiteral("You have %1 question%2%3%4 that %5 not sent. Restore them to carry on where you left off, "
                          "or discard them for good.")
        .arg(count)
        .arg(plural(count))
        .arg(choice)
        .arg(typing ? QStringLiteral(" and a half-typed one") : QString())
        .arg(count == 1 && !typing ? QStringLiteral("was") : QStringLiteral("were"));
}

// Has text only when the teacher is blocked and there are questions on the screen; otherwise it is
// empty.
QString SubmitQuestionsController::keptQuestionsNote() const
{
    if (canSubmitQuestions() || questionCount() == 0) {
        return {};
    }
    return QStringLiteral("Your %1 unsent question%2 %3 kept on this computer for when the block ends.")
        .arg(questionCount())
        .arg(plural(questionCount()))
        .arg(questionCount() == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

// Puts the waiting draft on the screen in two stages: questions and typed text at once, then
// chapter and language when the catalogue is ready. If it is still loading, onCatalogueChanged()
// does the second stage.
void SubmitQuestionsController::restoreDraft()
{
    if (!waitingDraft_) {
        return;
    }
    QuestionDraft draft = std::move(*waitingDraft_);
    // Emptied before anything else, since a waiting draft blocks saving.
    waitingDraft_.reset();
    resetState();
    guidelinesAcknowledged_ = true;
    selectedClass_ = draft.classNumber;
    selectedSubject_ = draft.subject;
    batch_.replace(draft.questions);
    possiblySent_ = draft.possiblySent;
    if (draft.entry) {
        form_.restoreEntry(*draft.entry);
    }
    // Set only after resetState(), which clears restoring_, and after the questions and entry have
    // been copied out, as the draft is moved away here.
    restoring_ = std::move(draft);
    // The chapter is looked up in the catalogue, which may still be loading.
    if (catalogue_ && !catalogue_->isLoading()) {
        applyRestoredChoices();
    }
    announce(All);
}

void SubmitQuestionsController::discardDraft()
{
    if (!waitingDraft_) {
        return;
    }
    // Has to go before removeDraft(), which does nothing while a draft is waiting.
    waitingDraft_.reset();
    removeDraft();
    announce(Draft);
}

void SubmitQuestionsController::onCatalogueChanged()
{
    if (restoring_ && catalogue_ && !catalogue_->isLoading()) {
        applyRestoredChoices();
    }
    announce(CatalogueState);
}

// Matches the restored class, subject, chapter and language against the loaded catalogue and drops
// those that no longer exist. The questions stay in every case; the teacher moves straight on to
// them only if the selection is complete and submitting is allowed.
void SubmitQuestionsController::applyRestoredChoices()
{
    const QuestionDraft draft = std::move(*restoring_);
    // Cleared at once, so the signals the catalogue may send during the steps below do not start a
    // second pass.
    restoring_.reset();
    if (!catalogue_ || !catalogue_->errorMessage().isEmpty()) {
        // The error line shows in place of the form; the batch and the choices stay.
        return;
    }
    const bool classExists = std::any_of(catalogue_->topics().cbegin(), catalogue_->topics().cend(), [&](const Topic &t) {
        return t.classNumber.toLower() == selectedClass_.toLower();
    });
    if (!classExists) {
        // With the class gone the subject cannot be found either, so the branch below clears it
        // and empties the chapter list.
        selectedClass_.clear();
    }
    if (!selectedClass_.isEmpty()) {
        catalogue_->updateAvailableSubjects(selectedClass_);
    }
    const bool subjectExists = classExists && catalogue_->getTopicPropertiesForSubject(selectedClass_, selectedSubject_);
    if (subjectExists) {
        catalogue_->updateAvailableTopics(selectedClass_, selectedSubject_);
        // Comes before the language loop because it resets the selected language. With English and
        // Punjabi on offer it leaves none selected, and the loop then puts back the one whose key
        // the draft holds.
        updateAvailableLanguages();
        for (const Topic &topic : catalogue_->availableTopics()) {
            if (draft.topicId && topic.id == *draft.topicId) {
                selectedTopic_ = topic;
            }
        }
        for (const QString &language : std::as_const(offeredLanguages_)) {
            if (!draft.language.isEmpty() && languageKey(language) == draft.language) {
                selectedLanguage_ = language;
            }
        }
    } else {
        selectedSubject_.clear();
        catalogue_->setAvailableTopics({});
    }

    if (!canSubmitQuestions()) {
        // Blocked: the card says why, and the batch waits on disk for the block to end.
    } else if (canProceed()) {
        // Only a complete selection opens the question step; the two messages below ask for the
        // first thing still missing, chapter before language.
        enteringQuestions_ = true;
    } else if (!selectedTopic_) {
        notifier_.info(QStringLiteral("The chapter of your restored questions no longer exists. Choose a "
                                      "chapter for them, then press Proceed."),
                       QStringLiteral("Questions Restored"));
    } else {
        notifier_.info(QStringLiteral("Choose the language of your restored questions, then press Proceed."),
                       QStringLiteral("Questions Restored"));
    }
    announce(All);
}

void SubmitQuestionsController::onEntryEdited()
{
    // Only what the teacher types: the form changing while a draft is restored or the screen reset
    // is saved with the batch.
    if (enteringQuestions_) {
        entryPause_.start();
    }
}

void SubmitQuestionsController::flushDraft()
{
    // An active timer means there are edits not yet stored; without one there is nothing to write.
    if (entryPause_.isActive()) {
        saveDraft();
    }
}

// Stores the batch, the choices and the typed text as one draft, or removes the draft when there
// is neither a question nor text. Called after each change of the list, after a typing pause and
// by flushDraft().
void SubmitQuestionsController::saveDraft()
{
    // This save covers the edits the timer was waiting for, so a second one is not needed.
    entryPause_.stop();
    // A draft that waits for its answer, could not be read or is another window's is never written
    // over; a folder that is not private keeps none.
    if (waitingDraft_ || draftBlocked_ || heldElsewhere_ || draftsOff_) {
        return;
    }
    const std::optional<Teacher> record = teacher();
    if (!record) {
        return;
    }
    DraftEntry entry = form_.entry();
    // A question opened for editing and not changed is no work to lose.
    if (entry.editingIndex && *entry.editingIndex < batch_.count() &&
        QuestionChecks::questionFrom(entry.inputs, entry.trueFalse) == batch_.questions().at(*entry.editingIndex)) {
        // An empty entry in its place lets the draft hold just the batch, so a restore does not
        // reopen the form on a question that is already listed.
        entry = DraftEntry();
    }
    if (batch_.questions().isEmpty() && entry.isEmpty()) {
        removeDraft();
        return;
    }
    QuestionDraft draft;
    draft.teacherId = record->id;
    draft.classNumber = selectedClass_;
    draft.subject = selectedSubject_;
    if (selectedTopic_) {
        draft.topicId = selectedTopic_->id;
    }
    // An unchosen language is stored as empty rather than as English, so the restore can ask for
    // it when several are offered.
    draft.language = selectedLanguage_.isEmpty() ? QString() : languageKey(selectedLanguage_);
    draft.questions = batch_.questions();
    draft.possiblySent = possiblySent_;
    if (!entry.isEmpty()) {
        draft.entry = entry;
    }
    const QByteArray bytes = QuestionDraftStore::toJson(draft);
    // Compares the serialized draft with the last one written, so calls that change nothing cause
    // no disk write.
    if (bytes == lastDraftWritten_) {
        return;
    }
    QString error;
    if (drafts_.write(draft, &error)) {
        // A successful write clears the flag, so a later failure is announced again.
        draftWriteFailed_ = false;
        lastDraftWritten_ = bytes;
        return;
    }
    qCDebug(lcSubmit).noquote() << "Draft not written:" << error;
    // Said once, not after every change.
    if (!draftWriteFailed_) {
        draftWriteFailed_ = true;
        notifier_.warning(QStringLiteral("Your questions could not be saved on this computer (%1). Keep "
                                         "this screen open until they are submitted.")
                              .arg(error),
                          QStringLiteral("Draft Not Saved"));
    }
}

// Takes over once the other window has let go of the draft: the lock must now be held here. The
// read-only copy is then thrown away and start() reads the file afresh, as it may have changed
// since.
void SubmitQuestionsController::checkAgain()
{
    const std::optional<Teacher> record = teacher();
    if (!heldElsewhere_ || !record || drafts_.lock(record->id) != QuestionDraftStore::Lock::Held) {
        return;
    }
    // Cleared before start(), which sets it again if the draft turns out to be held elsewhere
    // after all.
    heldElsewhere_ = false;
    resetState();
    start();
    announce(All);
}

void SubmitQuestionsController::removeDraft()
{
    entryPause_.stop();
    // The same four conditions as in saveDraft(): a file that may not be written over may not be
    // deleted either.
    if (waitingDraft_ || draftBlocked_ || heldElsewhere_ || draftsOff_) {
        return;
    }
    // Forgotten with the file; otherwise a later save with the same content would look already
    // written and be skipped, leaving nothing on disk.
    lastDraftWritten_.clear();
    const std::optional<Teacher> record = teacher();
    QString error;
    if (record && !drafts_.remove(record->id, &error)) {
        qCDebug(lcSubmit).noquote() << "Draft not removed:" << error;
    }
}

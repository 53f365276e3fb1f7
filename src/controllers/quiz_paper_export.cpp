/*
 * Makes question papers for one quiz: a single paper, several sets drawn from one seed, or a
 * repeat of an earlier print from its typed code. The three coroutines share the same stages: a
 * writable folder is chosen, the quiz's questions are fetched, and files are written; reprint
 * fetches and checks its code before it asks for the folder. Each ends in a PaperOutcome, which
 * announce turns into a notification. The busy flag spans these stages, but nothing here turns
 * away a second call, so callers test isBusy first. The exporter can be destroyed during a wait,
 * hence the QPointers to itself.
 */
#include "controllers/quiz_paper_export.h"

#include "export/print_code.h"
#include "services/notification_service.h"
#include "services/quiz_details.h"
#include "utils/clock.h"
#include "utils/random_source.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

// The QtInfoMsg threshold leaves the qCDebug lines of this category silent until a logging rule
// enables them.
Q_LOGGING_CATEGORY(lcQuizPaper, "orvanta.quizpaper", QtInfoMsg)

namespace {

const QString kPaperFailed = QStringLiteral("Failed to generate PDF. Please try again.");
// Goes only into an outcome's error, for the debug log, and not into the words shown to the
// teacher.
const QString kGone = QStringLiteral("The quiz list has gone");

// Relies on PaperOutcome starting as Failed. Empty words make announce fall back to kPaperFailed.
PaperOutcome failed(QString error, QString words = {})
{
    PaperOutcome outcome;
    outcome.error = std::move(error);
    outcome.words = std::move(words);
    return outcome;
}

} // namespace

// The clock and random source are kept as plain pointers, so both must outlive the exporter. The
// api and the folder picker sit in QPointers, which turn null when those objects are destroyed.
QuizPaperExport::QuizPaperExport(ApiClient *api, FolderPicker *folderPicker, const Clock &clock,
                                 RandomSource &random, QObject *parent)
    : QObject(parent), api_(api), folderPicker_(folderPicker), clock_(&clock), random_(&random)
{}

void QuizPaperExport::setBusy(bool busy)
{
    // Signals only a real change, so setting the same state twice emits nothing.
    if (busy_ != busy) {
        busy_ = busy;
        Q_EMIT busyChanged();
    }
}

std::optional<QuestionPaperDetails> QuizPaperExport::paperDetails(const QuizRecord &quiz, const QString &groupTitle)
{
    // The id does not go into the details, but a quiz without one is turned down too, because its
    // questions are fetched by that id.
    if (!quiz.quizId || !quiz.quizSize || !quiz.poolSize) {
        return std::nullopt;
    }
    return QuestionPaperDetails{groupTitle, int(*quiz.poolSize), int(*quiz.quizSize), quiz.subject, quiz.topics};
}

QCoro::Task<PaperQuestionRecords> QuizPaperExport::fetchQuestions(qint64 quizId)
{
    QPointer<QuizPaperExport> self(this);
    ApiResult response;
    if (api_) {
        // Without an api the default response goes through the same reading below, so there is no
        // separate error path for it.
        response = co_await api_->get(quizDetailsPath(quizId), AuthMode::teacher, this);
    }
    if (!self) {
        co_return PaperQuestionRecords{std::nullopt, kGone};
    }
    const QuizDetailsReading reading = readQuizDetails(response);
    if (!reading.details) {
        qCDebug(lcQuizPaper).noquote() << "Quiz" << quizId << "details not read:" << reading.why;
        // Only words that say why (too large, too slow) reach the teacher: retrying cannot mend them.
        co_return PaperQuestionRecords{std::nullopt, reading.words, response.saysWhy ? reading.words : QString()};
    }
    co_return PaperQuestionRecords{reading.details->questions.value_or(json::array()), {}};
}

QCoro::Task<SavedFile> QuizPaperExport::savePaper(QuestionPaperDetails details, json questions, QString folder)
{
    QString error;
    // Uses random_ directly and makes no print code, unlike saveSets, so reprint has no code to
    // start from for a paper saved this way. Members are read only before the wait below;
    // afterwards the coroutine needs nothing but its own locals.
    const std::optional<QList<PaperQuestion>> prepared = preparePaperQuestions(questions, *random_, &error);
    if (!prepared) {
        co_return SavedFile{{}, error};
    }
    // Laying out and writing the paper takes long for a long quiz: a worker does it with a font map of
    // its own, from plain values only, while the interface keeps drawing.
    const QString fileName = questionPaperFileName(details.subjectName, details.className, clock_->now());
    QFuture<SavedFile> job = saveQuestionPaper(details, *prepared, UnicodeFonts::assetFiles(), folder, fileName);
    const SavedFile saved = co_await job;
    co_return saved;
}

QFuture<SavedFiles> QuizPaperExport::saveSets(const QuestionPaperDetails &details, const json &questions,
                                              PaperPrintOptions options, quint32 seed, const QString &folder,
                                              const QDateTime &now)
{
    QString error;
    const std::optional<QList<PaperQuestion>> byId = questionsForPrint(questions, &error);
    if (!byId) {
        // A ready future lets callers wait for a failure in the same way as for a real write; the
        // empty paths mark it as failed.
        return QtFuture::makeReadyFuture(SavedFiles{{}, error});
    }
    // Every set comes from this seed, which the print code carries, so the code gives the sets again.
    options.sets = std::clamp(options.sets, 1, kMaxPaperSets);
    // Must come before the code is built, so that the code and setsOfPrint get the same reduced
    // seed. A seed equal to kSeedLimit becomes 0, for example, and both then use 0.
    seed %= PrintCode::kSeedLimit;
    const PrintCode code = PrintCode::of(*byId, options.sets, seed);
    // The last two flags choose the output: the papers are always written here, and the keys file
    // is added only for student copies.
    PaperSetsJob job{details, setsOfPrint(*byId, options.sets, seed), options, code.text(), true,
                     options.copy == PaperCopy::Student};
    return savePaperSets(std::move(job), UnicodeFonts::assetFiles(), folder, now);
}

QCoro::Task<QuizPaperExport::FolderChoice> QuizPaperExport::chooseFolder()
{
    QPointer<QuizPaperExport> self(this);
    QPointer<FolderPicker> picker = folderPicker_;
    if (!picker) {
        co_return FolderChoice{std::nullopt, failed(QStringLiteral("No folder picker"))};
    }
    const std::optional<QString> folder = co_await picker->chooseFolder(kFolderPickerTitle);
    if (!self) {
        co_return FolderChoice{std::nullopt, failed(kGone)};
    }
    // No folder means the teacher closed the question, which ends as Cancelled and not as a
    // failure.
    if (!folder) {
        co_return FolderChoice{std::nullopt, PaperOutcome{PaperOutcome::Cancelled}};
    }
    // Said before anything is fetched or drawn: trying again cannot mend it.
    if (QString words = folderWriteProblem(*folder); !words.isEmpty()) {
        co_return FolderChoice{std::nullopt, failed(QStringLiteral("The folder cannot be written"), std::move(words))};
    }
    // With a folder present, ended is left at its default, which reads as Failed, so callers must
    // test folder before they look at ended.
    co_return FolderChoice{folder, {}};
}

QCoro::Task<PaperOutcome> QuizPaperExport::download(QuestionPaperDetails details, qint64 quizId)
{
    QPointer<QuizPaperExport> self(this);
    setBusy(true);
    // Every exit after setBusy(true) goes through end, otherwise the exporter would stay busy. It
    // runs before the result is handed over, so whoever awaits the task already finds isBusy
    // false.
    auto end = [&](PaperOutcome outcome) {
        if (self) {
            setBusy(false);
        }
        return outcome;
    };

    const FolderChoice choice = co_await chooseFolder();
    if (!self) {
        co_return end(failed(kGone));
    }
    if (!choice.folder) {
        co_return end(choice.ended);
    }
    const QString folder = *choice.folder;
    const PaperQuestionRecords records = co_await fetchQuestions(quizId);
    if (!self) {
        // Nothing is written for a list that has gone.
        co_return end(failed(kGone));
    }
    if (!records.questions) {
        co_return end(failed(records.error, records.words));
    }
    const SavedFile saved = co_await savePaper(std::move(details), *records.questions, folder);
    // An empty path is how a failed save is recognised; error and words then say why.
    if (saved.path.isEmpty()) {
        co_return end(failed(saved.error, saved.words));
    }
    const QString path = saved.path;
    rememberFolder(folder);
    co_return end(PaperOutcome{PaperOutcome::Saved, {path}});
}

QCoro::Task<PaperOutcome> QuizPaperExport::printSets(QuestionPaperDetails details, qint64 quizId,
                                                     PaperPrintOptions options)
{
    QPointer<QuizPaperExport> self(this);
    setBusy(true);
    auto end = [&](PaperOutcome outcome) {
        if (self) {
            setBusy(false);
        }
        return outcome;
    };

    const FolderChoice choice = co_await chooseFolder();
    if (!self) {
        co_return end(failed(kGone));
    }
    if (!choice.folder) {
        co_return end(choice.ended);
    }
    const QString folder = *choice.folder;
    const PaperQuestionRecords records = co_await fetchQuestions(quizId);
    // One test covers both cases: fetchQuestions makes the same check after its request and
    // reports kGone in error.
    if (!self || !records.questions) {
        co_return end(failed(records.error, records.words));
    }
    // Drawn only once the folder and the questions are in hand, so a cancel or a failed fetch uses
    // up no random number.
    const quint32 seed = quint32(random_->bounded(int(PrintCode::kSeedLimit)));
    QFuture<SavedFiles> job = saveSets(details, *records.questions, options, seed, folder, clock_->now());
    const SavedFiles saved = co_await job;
    if (saved.paths.isEmpty()) {
        co_return end(failed(saved.error, saved.words));
    }
    const QStringList paths = saved.paths;
    rememberFolder(folder);
    co_return end(PaperOutcome{PaperOutcome::Saved, paths});
}

QCoro::Task<PaperOutcome> QuizPaperExport::reprint(QuestionPaperDetails details, qint64 quizId, QString typedCode,
                                                   bool keys, std::function<void()> atChecked)
{
    QPointer<QuizPaperExport> self(this);
    // Fills refusal for the form and leaves words empty, so announce would show only the general
    // failure text for such an outcome. Without a separate error, the refusal text serves as the
    // error as well; it is copied there before words is moved away.
    auto refuse = [](QString words, QString error = {}) {
        PaperOutcome refused = failed(error.isEmpty() ? words : error);
        refused.refusal = std::move(words);
        return refused;
    };
    // Reading the code needs no server, so a mistyped one is refused before the busy flag is
    // raised or anything is fetched.
    const PrintCodeReading reading = readPrintCode(typedCode);
    if (!reading.code) {
        co_return refuse(reading.error);
    }
    const PrintCode code = *reading.code;

    setBusy(true);
    auto end = [&](PaperOutcome outcome) {
        if (self) {
            setBusy(false);
        }
        return outcome;
    };
    const PaperQuestionRecords records = co_await fetchQuestions(quizId);
    if (!self) {
        co_return end(failed(kGone));
    }
    if (!records.questions) {
        co_return end(refuse(records.words.isEmpty()
                                 ? QStringLiteral("The quiz's questions could not be loaded to check the code. Try again.")
                                 : records.words,
                             records.error));
    }
    QString error;
    const std::optional<QList<PaperQuestion>> byId = questionsForPrint(*records.questions, &error);
    if (!byId) {
        co_return end(refuse(QStringLiteral("The quiz's questions could not be read to check the code."), error));
    }
    // The sets are rebuilt from the current questions, so a code that does not match them would
    // give papers different from the printed ones.
    if (!code.matches(*byId)) {
        co_return end(refuse(kQuizChanged + QStringLiteral(". If the code is typed as printed, print new sets.")));
    }
    // Runs while the exporter is still busy and before the folder question. The callback must
    // leave this object alive, as chooseFolder is called on it next.
    if (atChecked) {
        atChecked();
    }

    const FolderChoice choice = co_await chooseFolder();
    if (!self) {
        co_return end(failed(kGone));
    }
    if (!choice.folder) {
        co_return end(choice.ended);
    }
    const QString folder = *choice.folder;
    const PaperPrintOptions options{code.sets, PaperCopy::Teacher, true};
    // Set count and seed both come from the code, which makes setsOfPrint repeat the earlier
    // print. Exactly one of the last two flags is true: keys false writes the teacher papers, keys
    // true only the keys file.
    PaperSetsJob job{std::move(details), setsOfPrint(*byId, code.sets, code.seed), options, code.text(), !keys, keys};
    QFuture<SavedFiles> written = savePaperSets(std::move(job), UnicodeFonts::assetFiles(), folder, clock_->now());
    const SavedFiles saved = co_await written;
    if (saved.paths.isEmpty()) {
        co_return end(failed(saved.error, saved.words));
    }
    const QStringList paths = saved.paths;
    rememberFolder(folder);
    co_return end(PaperOutcome{PaperOutcome::Saved, paths});
}

void QuizPaperExport::rememberFolder(const QString &folder) const
{
    // The picker may have been destroyed since the folder was chosen; the folder is then simply
    // not remembered.
    if (folderPicker_) {
        folderPicker_->rememberExportFolder(folder, notifier_);
    }
}

// Does not look at refusal, so a caller that wants those words shown handles a refused reprint
// itself.
void QuizPaperExport::announce(const PaperOutcome &outcome) const
{
    switch (outcome.outcome) {
    case PaperOutcome::Saved: {
        QStringList names;
        for (const QString &path : std::as_const(outcome.paths)) {
            // Only file names are shown, so a path such as /home/a/Paper.pdf appears as Paper.pdf,
            // and several names are joined with commas.
            names << QFileInfo(path).fileName();
        }
        notifier_.success(names.size() == 1 ? QStringLiteral("Quiz PDF saved successfully: %1").arg(names.front())
                                            : QStringLiteral("Quiz PDFs saved successfully: %1")
                                                  .arg(names.join(QStringLiteral(", "))),
                          QStringLiteral("PDF Downloaded"));
        break;
    }
    case PaperOutcome::Cancelled:
        notifier_.info(QStringLiteral("PDF download cancelled"), QStringLiteral("Cancelled"));
        break;
    case PaperOutcome::Failed:
        qCDebug(lcQuizPaper).noquote() << "Question paper not produced:" << outcome.error;
        notifier_.error(outcome.words.isEmpty() ? kPaperFailed : outcome.words,
                        QStringLiteral("PDF Generation Failed"));
        break;
    }
}

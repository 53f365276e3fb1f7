/*
 * Brings questions from a spreadsheet into the batch and writes the template to fill in. An import
 * asks for a path, reads the file on a worker thread, sorts its rows into accepted, rejected and
 * left out, then emits the enlarged list and fills the summary. Both jobs are coroutines sharing
 * one activity value, which drives busy() and keeps the invokable entry points from starting a
 * second job. The controller may be destroyed while a chooser is open or a file is read, so each
 * coroutine checks for that before it touches members again.
 */
#include "controllers/question_import_controller.h"

#include "controllers/question_checks.h"
#include "controllers/questions_controller.h"
#include "export/export_file.h"
#include "services/notification_service.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

// Starting at the info level keeps the debug lines below silent unless the logging rules switch
// them on.
Q_LOGGING_CATEGORY(lcQuestionImport, "orvanta.import", QtInfoMsg)

namespace {

QString plural(qsizetype count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

bool isBlankRow(const QStringList &row)
{
    // A row without cells counts as blank too, since no cell speaks against it.
    for (const QString &cell : row) {
        if (!cell.trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

} // namespace

// ---- QuestionImportController ----

QuestionImportController::QuestionImportController(QObject *parent) : QObject(parent) {}

QuestionImportController::QuestionImportController(SubmissionBatchModel *batch, FilePicker *filePicker,
                                                   FolderPicker *folderPicker, QObject *parent)
    : QObject(parent), batch_(batch), filePicker_(filePicker), folderPicker_(folderPicker)
{
}

void QuestionImportController::setBatch(SubmissionBatchModel *batch)
{
    // The batch is held in a QPointer and not owned. Once it is destroyed, applySheet goes on with
    // an empty list and the default limit.
    if (batch_ != batch) {
        batch_ = batch;
        Q_EMIT collaboratorsChanged();
    }
}

void QuestionImportController::setFilePicker(FilePicker *picker)
{
    if (filePicker_ != picker) {
        filePicker_ = picker;
        Q_EMIT collaboratorsChanged();
    }
}

void QuestionImportController::setFolderPicker(FolderPicker *picker)
{
    if (folderPicker_ != picker) {
        folderPicker_ = picker;
        Q_EMIT collaboratorsChanged();
    }
}

void QuestionImportController::setActivity(Activity activity)
{
    if (activity_ != activity) {
        activity_ = activity;
        Q_EMIT activityChanged();
    }
}

QString QuestionImportController::addedText() const
{
    if (added_ == 0) {
        return QStringLiteral("No questions were added.");
    }
    return QStringLiteral("%1 question%2 added to the list. Review them before submitting.")
        .arg(added_)
        .arg(plural(added_));
}

QString QuestionImportController::leftOutText() const
{
    if (leftOut_ == 0) {
        return {};
    }
    if (leftOut_ == 1) {
        return QStringLiteral("1 question was left out (row %1): one submission takes at most %2 questions.")
            .arg(firstLeftOutRow_)
            .arg(limit_);
    }
    // Only the first row without room is named, as later ones may be mixed with rejected rows.
    // Three such rows starting at row 12 with a limit of 100 give "3 questions were left out (from
    // row 12 on)". The limit is the one stored by applySheet, not read again here.
    return QStringLiteral("%1 questions were left out (from row %2 on): one submission takes at most %3 questions.")
        .arg(leftOut_)
        .arg(firstLeftOutRow_)
        .arg(limit_);
}

QString QuestionImportController::rejectedTitle() const
{
    const int count = rejected_.count();
    return count == 0 ? QString() : QStringLiteral("%1 row%2 not added:").arg(count).arg(plural(count));
}

bool QuestionImportController::isHeaderRow(const QStringList &row)
{
    const QStringList names = questionSheetHeader();
    // A shorter row cannot be the header, and turning it away here keeps at() within range below.
    // Cells beyond the named columns are ignored.
    if (row.size() < names.size()) {
        return false;
    }
    for (int column = 0; column < names.size(); ++column) {
        if (row.at(column).trimmed().compare(names.at(column), Qt::CaseInsensitive) != 0) {
            return false;
        }
    }
    return true;
}

bool QuestionImportController::isExampleRow(const QStringList &row)
{
    const QStringList example = questionTemplateExample();
    for (int column = 0; column < example.size(); ++column) {
        // A cell the row does not have is read as empty, so a short row can be compared without
        // reading past its end.
        const QString cell = column < row.size() ? row.at(column).trimmed() : QString();
        if (cell.compare(example.at(column), Qt::CaseInsensitive) != 0) {
            return false;
        }
    }
    return true;
}

// Each row gets the first outcome that fits, in this order: blank, example, unknown type, failed
// field checks, true/false rule, duplicate, no room. A row therefore appears at most once in the
// result. The order matters for the last two: a duplicate must be recognised before the room is
// counted, or it would be reported as a good row left out.
SheetQuestions QuestionImportController::questionsFromRows(const QList<QStringList> &rows,
                                                           const QList<SubmissionQuestion> &batch, int room)
{
    SheetQuestions result;
    // Where each question already is: "question 7" of the list, or "row 5" of this file.
    QHash<QString, QString> seen;
    for (int position = 0; position < batch.size(); ++position) {
        seen.insert(QuestionChecks::sameQuestionKey(batch.at(position)),
                    QStringLiteral("Duplicate of question %1 in the list").arg(position + 1));
    }
    // The header is optional: without one, the first row is read as a question.
    const int first = !rows.isEmpty() && isHeaderRow(rows.first()) ? 1 : 0;
    for (int index = first; index < rows.size(); ++index) {
        QStringList cells = rows.at(index);
        if (isBlankRow(cells)) {
            continue;
        }
        // Short rows are padded with empty cells so that the fixed positions below can be read. A
        // multiple-choice row that ends after option 2 but for its type thus fails with "Please
        // enter option 3", just as an empty field does in the form.
        cells.resize(kSheetColumns);
        const int number = index + 1; // as the file numbers it, the header counted
        if (isExampleRow(cells)) {
            result.rejected.append({number, kExampleRow});
            continue;
        }
        // Case and outer blanks do not matter, so " tf " and "t/f" both mean true/false.
        const QString type = cells.at(5).trimmed().toUpper();
        const bool trueFalse = type == u"TF" || type == u"T/F";
        if (!trueFalse && type != u"MCQ") {
            result.rejected.append({number, kTypeRule});
            continue;
        }
        const QuestionChecks::Inputs inputs = {cells.at(0), cells.at(1), cells.at(2), cells.at(3), cells.at(4)};
        QStringList reasons;
        // All failed fields of a row are gathered into one entry, so a teacher can mend the row in
        // one go.
        for (const QString &check : QuestionChecks::fieldChecks(inputs, trueFalse)) {
            if (!check.isEmpty()) {
                reasons << check;
            }
        }
        if (!reasons.isEmpty()) {
            result.rejected.append({number, reasons.join(QStringLiteral("; "))});
            continue;
        }
        const SubmissionQuestion question = QuestionChecks::questionFrom(inputs, trueFalse);
        // In this mode the field checks look at the question text alone, so the options are judged
        // here. Passing a list of one ties a refusal to this very row.
        if (trueFalse && !QuestionsController::prepareQuestions({question})) {
            result.rejected.append({number, QuestionsController::kTrueFalseRule});
            continue;
        }
        const QString key = QuestionChecks::sameQuestionKey(question);
        // The stored text already says where the first one is: when rows 3 and 8 hold the same
        // question, row 8 is rejected with "Duplicate of row 3".
        if (const auto earlier = seen.constFind(key); earlier != seen.cend()) {
            result.rejected.append({number, *earlier});
            continue;
        }
        // A repeat of a row left out is a duplicate too: it is not counted twice.
        seen.insert(key, QStringLiteral("Duplicate of row %1").arg(number));
        // The loop goes on after the room is used up, so faults in later rows are still listed.
        // With room for 2 and good rows 2 to 6, rows 2 and 3 are taken, leftOut ends at 3 and
        // firstLeftOutRow is 4.
        if (result.questions.size() >= room) {
            if (result.leftOut++ == 0) {
                result.firstLeftOutRow = number;
            }
            continue;
        }
        result.questions.append(question);
    }
    return result;
}

bool QuestionImportController::applySheet(const QuestionSheet &sheet)
{
    if (!sheet.ok()) {
        notifier_.error(sheet.error, kImportFailedTitle);
        return false;
    }
    const QList<SubmissionQuestion> current = batch_ ? batch_->questions() : QList<SubmissionQuestion>();
    limit_ = batch_ ? batch_->maxSize() : QuestionChecks::kDefaultMaxBatchSize;
    // A batch of 98 with a limit of 100 has room for 2. One already over the limit gives 0 and not
    // a negative number.
    const SheetQuestions found = questionsFromRows(sheet.rows, current, std::max(0, limit_ - int(current.size())));
    // A file whose rows were all rejected still gets a summary that says why; the error is only
    // for one that gave nothing to report.
    if (found.questions.isEmpty() && found.rejected.isEmpty() && found.leftOut == 0) {
        notifier_.error(kNoQuestions, kImportFailedTitle);
        return false;
    }
    qCDebug(lcQuestionImport) << "Imported" << found.questions.size() << "rows," << found.rejected.size()
                              << "not added," << found.leftOut << "left out";
    if (!found.questions.isEmpty()) {
        // The signal carries the whole list, old questions first, because the receiver replaces
        // its batch with it.
        QList<SubmissionQuestion> list = current;
        list.append(found.questions);
        Q_EMIT questionsUpdated(QVariant::fromValue(list));
    }
    added_ = int(found.questions.size());
    leftOut_ = found.leftOut;
    firstLeftOutRow_ = found.firstLeftOutRow;
    rejected_.replace(found.rejected);
    // The counts and rejected rows are in place before either signal, and summaryReady comes last,
    // so a summary opened on it shows this import's texts.
    Q_EMIT summaryChanged();
    Q_EMIT summaryReady();
    return added_ > 0;
}

void QuestionImportController::importQuestions()
{
    // The guard sits here and not in runImport, so code that awaits runImport directly has to
    // check busy() itself. The returned task can be dropped: the coroutine starts at once and runs
    // on without it.
    if (!busy()) {
        runImport();
    }
}

void QuestionImportController::saveTemplate()
{
    if (!busy()) {
        runSaveTemplate();
    }
}

QCoro::Task<bool> QuestionImportController::runImport()
{
    // The coroutine outlives this object if the screen closes while it is suspended. self turns
    // null then, and has to be tested after each co_await before any member is used.
    QPointer<QuestionImportController> self(this);
    QPointer<FilePicker> picker = filePicker_;
    if (!picker) {
        co_return false;
    }
    setActivity(Activity::Importing);
    const std::optional<QString> path = co_await picker->chooseFile(kFilePickerTitle, kNameFilters);
    if (!self) {
        co_return false;
    }
    // No path means that no file was chosen: the import ends without a message and the buttons are
    // free again.
    if (!path) {
        setActivity(Activity::None);
        co_return false;
    }
    // Read on a worker from the path alone: a large workbook takes a moment to unpack.
    setActivity(Activity::Reading);
    QFuture<QuestionSheet> job = QtConcurrent::run(readQuestionSheetFile, *path);
    const QuestionSheet sheet = co_await job;
    if (!self) {
        co_return false;
    }
    // The activity ends before the sheet is applied, so busy() is already false when the summary
    // or the error appears.
    setActivity(Activity::None);
    co_return applySheet(sheet);
}

QCoro::Task<bool> QuestionImportController::runSaveTemplate()
{
    QPointer<QuestionImportController> self(this);
    QPointer<FolderPicker> picker = folderPicker_;
    if (!picker) {
        co_return false;
    }
    setActivity(Activity::SavingTemplate);
    const std::optional<QString> folder = co_await picker->chooseFolder(kFolderPickerTitle);
    if (!self) {
        co_return false;
    }
    if (!folder) {
        setActivity(Activity::None);
        co_return false;
    }
    QString error;
    // A problem with the folder is put into words for the user first. If there is one, nothing is
    // encoded or written, and the empty bytes lead to an empty path and so to the failure branch
    // below.
    QString words = folderWriteProblem(*folder);
    const QByteArray bytes = words.isEmpty() ? encodeQuestionTemplate(&error) : QByteArray();
    const QString path =
        bytes.isEmpty() ? QString() : writeExportFile(*folder, kTemplateFileName, bytes, &error, &words);
    setActivity(Activity::None);
    // words is meant for the user and is shown as it stands. error goes to the log only, and the
    // user then gets the general message instead.
    if (path.isEmpty()) {
        qCDebug(lcQuestionImport).noquote() << "Template not written:" << (words.isEmpty() ? error : words);
        notifier_.error(words.isEmpty() ? QStringLiteral("Failed to save the template. Please try again.")
                                        : words,
                        QStringLiteral("Save Failed"));
        co_return false;
    }
    // The picker may have been destroyed while the chooser was open, even though this object was
    // not, so it is tested again before it is used.
    if (picker) {
        picker->rememberExportFolder(*folder, notifier_);
    }
    notifier_.success(QStringLiteral("Template saved: %1").arg(QFileInfo(path).fileName()),
                      QStringLiteral("Template Saved"));
    co_return true;
}

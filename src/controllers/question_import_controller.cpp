#include "controllers/question_import_controller.h"

#include "controllers/question_entry_form.h"
#include "controllers/questions_controller.h"
#include "export/export_file.h"
#include "services/notification_service.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcQuestionImport, "orvanta.import", QtInfoMsg)

namespace {

QString plural(qsizetype count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

bool isBlankRow(const QStringList &row)
{
    for (const QString &cell : row) {
        if (!cell.trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

} // namespace

// ---- RejectedRowsModel ----

int RejectedRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant RejectedRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size()) {
        return {};
    }
    const RejectedRow &row = rows_.at(index.row());
    const QString label = QStringLiteral("Row %1").arg(row.row);
    switch (role) {
    case RowLabelRole:
        return label;
    case ReasonRole:
        return row.reason;
    case SpokenRole:
        return QStringLiteral("%1: %2").arg(label, row.reason);
    default:
        return {};
    }
}

QHash<int, QByteArray> RejectedRowsModel::roleNames() const
{
    return {{RowLabelRole, "rowLabel"}, {ReasonRole, "reason"}, {SpokenRole, "spoken"}};
}

void RejectedRowsModel::replace(const QList<RejectedRow> &rows)
{
    beginResetModel();
    rows_ = rows;
    endResetModel();
    Q_EMIT countChanged();
}

// ---- QuestionImportController ----

QuestionImportController::QuestionImportController(QObject *parent) : QObject(parent) {}

QuestionImportController::QuestionImportController(SubmissionBatchModel *batch, FilePicker *filePicker,
                                                   FolderPicker *folderPicker, QObject *parent)
    : QObject(parent), batch_(batch), filePicker_(filePicker), folderPicker_(folderPicker)
{
}

void QuestionImportController::setBatch(SubmissionBatchModel *batch)
{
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

void QuestionImportController::setBusy(bool busy)
{
    if (busy_ != busy) {
        busy_ = busy;
        Q_EMIT changed();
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

QString QuestionImportController::rejectedTitle() const
{
    const int count = rejected_.count();
    return count == 0 ? QString() : QStringLiteral("%1 row%2 not added:").arg(count).arg(plural(count));
}

bool QuestionImportController::isHeaderRow(const QStringList &row)
{
    const QStringList names = questionSheetHeader();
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

SheetQuestions QuestionImportController::questionsFromRows(const QList<QStringList> &rows)
{
    SheetQuestions result;
    const int first = !rows.isEmpty() && isHeaderRow(rows.first()) ? 1 : 0;
    for (int index = first; index < rows.size(); ++index) {
        QStringList cells = rows.at(index);
        if (isBlankRow(cells)) {
            continue;
        }
        cells.resize(kSheetColumns);
        const int number = index + 1; // as the file numbers it, the header counted
        const QString type = cells.at(5).trimmed().toUpper();
        const bool trueFalse = type == u"TF" || type == u"T/F";
        if (!trueFalse && type != u"MCQ") {
            result.rejected.append({number, kTypeRule});
            continue;
        }
        const QuestionEntryForm::Inputs inputs = {cells.at(0), cells.at(1), cells.at(2), cells.at(3), cells.at(4)};
        QStringList reasons;
        for (const QString &check : QuestionEntryForm::fieldChecks(inputs, trueFalse)) {
            if (!check.isEmpty()) {
                reasons << check;
            }
        }
        if (!reasons.isEmpty()) {
            result.rejected.append({number, reasons.join(QStringLiteral("; "))});
            continue;
        }
        const SubmissionQuestion question = QuestionEntryForm::questionFrom(inputs, trueFalse);
        if (trueFalse && !QuestionsController::prepareQuestions({question})) {
            result.rejected.append({number, QuestionsController::kTrueFalseRule});
            continue;
        }
        result.questions.append(question);
    }
    return result;
}

bool QuestionImportController::applySheet(const QuestionSheet &sheet)
{
    if (!sheet.ok()) {
        NotificationService::error(sheet.error, kImportFailedTitle);
        return false;
    }
    const SheetQuestions found = questionsFromRows(sheet.rows);
    if (found.questions.isEmpty() && found.rejected.isEmpty()) {
        NotificationService::error(kNoQuestions, kImportFailedTitle);
        return false;
    }
    qCDebug(lcQuestionImport) << "Imported" << found.questions.size() << "rows," << found.rejected.size()
                              << "rejected";
    if (!found.questions.isEmpty()) {
        QList<SubmissionQuestion> list = batch_ ? batch_->questions() : QList<SubmissionQuestion>();
        list.append(found.questions);
        Q_EMIT questionsUpdated(QVariant::fromValue(list));
    }
    added_ = int(found.questions.size());
    rejected_.replace(found.rejected);
    Q_EMIT summaryChanged();
    Q_EMIT summaryReady();
    return added_ > 0;
}

void QuestionImportController::importQuestions()
{
    if (!busy_) {
        runImport();
    }
}

void QuestionImportController::saveTemplate()
{
    if (!busy_) {
        runSaveTemplate();
    }
}

QCoro::Task<bool> QuestionImportController::runImport()
{
    QPointer<QuestionImportController> self(this);
    QPointer<FilePicker> picker = filePicker_;
    if (!picker) {
        co_return false;
    }
    setBusy(true);
    const std::optional<QString> path = co_await picker->chooseFile(kFilePickerTitle, kNameFilters);
    if (!self) {
        co_return false;
    }
    if (!path) {
        setBusy(false);
        co_return false;
    }
    // Read on a worker from the path alone: a large workbook takes a moment to unpack.
    QFuture<QuestionSheet> job = QtConcurrent::run(readQuestionSheetFile, *path);
    const QuestionSheet sheet = co_await job;
    if (!self) {
        co_return false;
    }
    setBusy(false);
    co_return applySheet(sheet);
}

QCoro::Task<bool> QuestionImportController::runSaveTemplate()
{
    QPointer<QuestionImportController> self(this);
    QPointer<FolderPicker> picker = folderPicker_;
    if (!picker) {
        co_return false;
    }
    setBusy(true);
    const std::optional<QString> folder = co_await picker->chooseFolder(kFolderPickerTitle);
    if (!self) {
        co_return false;
    }
    if (!folder) {
        setBusy(false);
        co_return false;
    }
    QString error;
    const QByteArray bytes = encodeQuestionTemplate(&error);
    const QString path = bytes.isEmpty() ? QString() : writeExportFile(*folder, kTemplateFileName, bytes, &error);
    setBusy(false);
    if (path.isEmpty()) {
        qCDebug(lcQuestionImport).noquote() << "Template not written:" << error;
        NotificationService::error(QStringLiteral("Failed to save the template. Please try again."),
                                   QStringLiteral("Save Failed"));
        co_return false;
    }
    FolderPicker::rememberExportFolder(*folder);
    NotificationService::success(QStringLiteral("Template saved: %1").arg(QFileInfo(path).fileName()),
                                 QStringLiteral("Template Saved"));
    co_return true;
}

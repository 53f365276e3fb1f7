#pragma once

#include "controllers/submission_batch_model.h"
#include "export/question_sheet.h"
#include "models/submission_question_model.h"
#include "services/file_picker.h"
#include "services/folder_picker.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A row of the file that was not added, with its number as in the file (the header counted).
struct RejectedRow
{
    int row = 0;
    QString reason;

    friend bool operator==(const RejectedRow &, const RejectedRow &) = default;
};

// What a sheet's rows give: the questions that pass the entry form's checks and the true/false
// rule, in file order, and the rows that do not.
struct SheetQuestions
{
    QList<SubmissionQuestion> questions;
    QList<RejectedRow> rejected;
};

// The rejected rows as the import summary lists them.
class RejectedRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the question import")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { RowLabelRole = Qt::UserRole + 1, ReasonRole, SpokenRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    const QList<RejectedRow> &rows() const { return rows_; }
    void replace(const QList<RejectedRow> &rows);

Q_SIGNALS:
    void countChanged();

private:
    QList<RejectedRow> rows_;
};

// "Import…" and "Save template…" of the question entry: reads a teacher's spreadsheet, appends the
// rows that pass to the batch (handed to the owner through questionsUpdated, as the entry form
// does), and keeps the summary of what was added and what was not. Created by the submit screen.
class QuestionImportController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The batch the rows are appended to; read only here.
    Q_PROPERTY(SubmissionBatchModel *batch READ batch WRITE setBatch NOTIFY collaboratorsChanged)
    Q_PROPERTY(FilePicker *filePicker READ filePicker WRITE setFilePicker NOTIFY collaboratorsChanged)
    Q_PROPERTY(FolderPicker *folderPicker READ folderPicker WRITE setFolderPicker NOTIFY collaboratorsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString barText READ barText CONSTANT)
    Q_PROPERTY(QString importCaption READ importCaption CONSTANT)
    Q_PROPERTY(QString importHint READ importHint CONSTANT)
    Q_PROPERTY(QString templateCaption READ templateCaption CONSTANT)
    Q_PROPERTY(QString templateHint READ templateHint CONSTANT)
    Q_PROPERTY(QString summaryTitle READ summaryTitle CONSTANT)
    Q_PROPERTY(QString closeCaption READ closeCaption CONSTANT)
    Q_PROPERTY(QString addedText READ addedText NOTIFY summaryChanged)
    Q_PROPERTY(QString rejectedTitle READ rejectedTitle NOTIFY summaryChanged)
    Q_PROPERTY(RejectedRowsModel *rejectedRows READ rejectedRows CONSTANT)
public:
    static inline const QString kFilePickerTitle = QStringLiteral("Select a spreadsheet of questions");
    static inline const QStringList kNameFilters = {QStringLiteral("Spreadsheets (*.xlsx *.csv)")};
    static inline const QString kFolderPickerTitle = QStringLiteral("Select folder to save the template");
    static inline const QString kNoQuestions = QStringLiteral("The file holds no questions.");
    static inline const QString kTypeRule = QStringLiteral("Type must be MCQ or TF");
    static inline const QString kImportFailedTitle = QStringLiteral("Import Failed");

    explicit QuestionImportController(QObject *parent = nullptr);
    QuestionImportController(SubmissionBatchModel *batch, FilePicker *filePicker, FolderPicker *folderPicker,
                             QObject *parent = nullptr);

    SubmissionBatchModel *batch() const { return batch_; }
    void setBatch(SubmissionBatchModel *batch);
    FilePicker *filePicker() const { return filePicker_; }
    void setFilePicker(FilePicker *picker);
    FolderPicker *folderPicker() const { return folderPicker_; }
    void setFolderPicker(FolderPicker *picker);

    bool busy() const { return busy_; }
    QString barText() const
    {
        return QStringLiteral("Questions in a spreadsheet? Columns: question, option 1 (correct), options 2–4, "
                              "type (MCQ or TF).");
    }
    QString importCaption() const { return QStringLiteral("Import…"); }
    QString importHint() const { return QStringLiteral("Add questions from an .xlsx or .csv file"); }
    QString templateCaption() const { return QStringLiteral("Save template…"); }
    QString templateHint() const { return QStringLiteral("Save a spreadsheet with the columns to fill in"); }
    QString summaryTitle() const { return QStringLiteral("Import Summary"); }
    QString closeCaption() const { return QStringLiteral("Close"); }
    QString addedText() const;
    QString rejectedTitle() const;
    RejectedRowsModel *rejectedRows() { return &rejected_; }
    int addedCount() const { return added_; }

    // The first row is a header when its cells read the column names, in any letter case.
    static bool isHeaderRow(const QStringList &row);
    // Every row after the header checked as the entry form checks a question; empty rows are
    // passed over.
    static SheetQuestions questionsFromRows(const QList<QStringList> &rows);

    // "Import…": asks for a file, reads it, appends what passes and shows the summary.
    Q_INVOKABLE void importQuestions();
    // "Save template…": asks for a folder and writes the template there, all at once.
    Q_INVOKABLE void saveTemplate();

    // The same, awaitable: true when questions were added / the template was written.
    QCoro::Task<bool> runImport();
    QCoro::Task<bool> runSaveTemplate();
    // A sheet read from the file: appends what passes and fills the summary; false (and a
    // notification) when the file gave no questions at all.
    bool applySheet(const QuestionSheet &sheet);

Q_SIGNALS:
    // The new batch, a QList<SubmissionQuestion>, for the owner to take over.
    void questionsUpdated(const QVariant &questions);
    // A summary is ready to show.
    void summaryReady();
    void summaryChanged();
    void changed();
    void collaboratorsChanged();

private:
    void setBusy(bool busy);

    QPointer<SubmissionBatchModel> batch_;
    QPointer<FilePicker> filePicker_;
    QPointer<FolderPicker> folderPicker_;
    RejectedRowsModel rejected_;
    int added_ = 0;
    bool busy_ = false;
};

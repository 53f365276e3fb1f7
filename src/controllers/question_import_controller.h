#pragma once

#include "models/submission_batch_model.h"
#include "export/question_sheet.h"
#include "models/rejected_rows_model.h"
#include "models/submission_question_model.h"
#include "services/file_picker.h"
#include "services/folder_picker.h"
#include "services/notification_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <limits>
#include <QtQml/qqmlregistration.h>

// What a sheet's rows give: the questions that pass the entry form's checks and the true/false
// rule and are new to the batch, in file order, as many as it has room for; the rows not added
// (faults, duplicates, the template's example); and how many good rows found no room.
struct SheetQuestions
{
    QList<SubmissionQuestion> questions;
    QList<RejectedRow> rejected;
    int leftOut = 0;
    int firstLeftOutRow = 0; // the file's number of the first of them
};

// "Import…" and "Save template…" of the question entry: reads a teacher's spreadsheet, appends the
// rows that pass to the batch (handed to the owner through questionsUpdated, as the entry form
// does), and keeps the summary of what was added and what was not. Created by the submit screen.
class QuestionImportController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Where its notifications go (QML: NotificationService); without one they are dropped.
    Q_PROPERTY(NotificationService *notifier READ notifier WRITE setNotifier)
    // The batch the rows are appended to; read only here.
    Q_PROPERTY(SubmissionBatchModel *batch READ batch WRITE setBatch NOTIFY collaboratorsChanged)
    Q_PROPERTY(FilePicker *filePicker READ filePicker WRITE setFilePicker NOTIFY collaboratorsChanged)
    Q_PROPERTY(FolderPicker *folderPicker READ folderPicker WRITE setFolderPicker NOTIFY collaboratorsChanged)
    // A file or folder is being asked for, or the file read, or the template written.
    Q_PROPERTY(bool busy READ busy NOTIFY activityChanged)
    // From "Import…" until its summary: the import's chooser is open or its file is being read.
    Q_PROPERTY(bool importing READ importing NOTIFY activityChanged)
    // The chosen file is being read (the spinner on "Import…").
    Q_PROPERTY(bool reading READ reading NOTIFY activityChanged)
    // From "Save template…" until the template is written: its folder chooser is open.
    Q_PROPERTY(bool savingTemplate READ savingTemplate NOTIFY activityChanged)
    Q_PROPERTY(QString barText READ barText CONSTANT)
    Q_PROPERTY(QString importCaption READ importCaption CONSTANT)
    Q_PROPERTY(QString importHint READ importHint CONSTANT)
    Q_PROPERTY(QString templateCaption READ templateCaption CONSTANT)
    Q_PROPERTY(QString templateHint READ templateHint CONSTANT)
    Q_PROPERTY(QString summaryTitle READ summaryTitle CONSTANT)
    Q_PROPERTY(QString closeCaption READ closeCaption CONSTANT)
    Q_PROPERTY(QString addedText READ addedText NOTIFY summaryChanged)
    Q_PROPERTY(QString rejectedTitle READ rejectedTitle NOTIFY summaryChanged)
    // How many good rows found no room in the batch; empty when none.
    Q_PROPERTY(QString leftOutText READ leftOutText NOTIFY summaryChanged)
    Q_PROPERTY(RejectedRowsModel *rejectedRows READ rejectedRows CONSTANT)
public:
    static inline const QString kFilePickerTitle = QStringLiteral("Select a spreadsheet of questions");
    static inline const QStringList kNameFilters = {QStringLiteral("Spreadsheets (*.xlsx *.csv)")};
    static inline const QString kFolderPickerTitle = QStringLiteral("Select folder to save the template");
    static inline const QString kNoQuestions = QStringLiteral("The file holds no questions.");
    static inline const QString kTypeRule = QStringLiteral("Type must be MCQ or TF");
    static inline const QString kImportFailedTitle = QStringLiteral("Import Failed");
    static inline const QString kExampleRow = QStringLiteral("The template's example row: skipped");
    NotificationService *notifier() const { return notifier_.service(); }
    void setNotifier(NotificationService *notifier) { notifier_ = notifier; }

    explicit QuestionImportController(QObject *parent = nullptr);
    QuestionImportController(SubmissionBatchModel *batch, FilePicker *filePicker, FolderPicker *folderPicker,
                             QObject *parent = nullptr);

    SubmissionBatchModel *batch() const { return batch_; }
    void setBatch(SubmissionBatchModel *batch);
    FilePicker *filePicker() const { return filePicker_; }
    void setFilePicker(FilePicker *picker);
    FolderPicker *folderPicker() const { return folderPicker_; }
    void setFolderPicker(FolderPicker *picker);

    bool busy() const { return activity_ != Activity::None; }
    bool importing() const { return activity_ == Activity::Importing || activity_ == Activity::Reading; }
    bool reading() const { return activity_ == Activity::Reading; }
    bool savingTemplate() const { return activity_ == Activity::SavingTemplate; }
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
    QString leftOutText() const;
    RejectedRowsModel *rejectedRows() { return &rejected_; }
    int addedCount() const { return added_; }

    // The first row is a header when its cells read the column names, in any letter case.
    static bool isHeaderRow(const QStringList &row);
    // The template's example row, in any letter case and with any blanks at the ends.
    static bool isExampleRow(const QStringList &row);
    // Every row after the header checked as the entry form checks a question; empty rows are
    // passed over, and so are the template's example and a question already in the batch or
    // earlier in the file (listed as duplicates). At most room questions are taken: the good rows
    // after them are counted as left out.
    static SheetQuestions questionsFromRows(const QList<QStringList> &rows,
                                            const QList<SubmissionQuestion> &batch = {},
                                            int room = std::numeric_limits<int>::max());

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
    // What the import is busy with: choosing, reading, saving the template.
    void activityChanged();
    void collaboratorsChanged();

private:
    enum class Activity { None, Importing, Reading, SavingTemplate };
    void setActivity(Activity activity);

    QPointer<SubmissionBatchModel> batch_;
    QPointer<FilePicker> filePicker_;
    QPointer<FolderPicker> folderPicker_;
    RejectedRowsModel rejected_;
    int added_ = 0;
    int leftOut_ = 0;
    int firstLeftOutRow_ = 0;
    int limit_ = 0;
    Activity activity_ = Activity::None;
    Notifier notifier_;
};

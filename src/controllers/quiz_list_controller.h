#pragma once

#include "services/folder_picker.h"
#include "controllers/loading_controller.h"
#include "export/question_paper.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class Clock;
class QuizListController;
class RandomSource;

// One quiz of the list, read once from the server's record: what its card shows and its actions
// need, and nothing else. Texts are as they came ("0" for a count that is missing).
struct QuizRecord
{
    std::optional<qint64> quizId;   // none when missing or not an integer
    std::optional<QString> idText;  // the id as it came; none when missing
    QString subject;                // the first subject's name, or "Unknown"
    QStringList topics;
    QString language;
    QString quizSizeText;
    QString poolSizeText;
    QString attemptsText;           // "{total_attempts}/{class_size}"
    QString averageText;            // "{average_marks}/{quiz_size}"
    std::optional<QString> created; // the creation moment's text; none when it is not text
    std::optional<qint64> quizSize; // 0 when missing; none when not an integer
    std::optional<qint64> poolSize;
};

// One class-and-section group of the list: its title and its quizzes in the server's order.
struct QuizGroup
{
    QString title;
    QList<QuizRecord> quizzes;
};

// The list screen's rows: each group's header, followed by its quiz cards while the group is open.
// One flat list, so the view makes delegates only for the rows it shows; a card's texts are worked
// out when its row is shown.
class QuizRowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by QuizListController")
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "header" or "card"
        TitleRole,                   // the group's title
        ExpandedRole,                // the group is open
        GroupRole,                   // the group's place
        IndexRole,                   // the quiz's place in its group; -1 on a header
        QuizRole,                    // a card's texts (QuizListController::quizCard)
        LastRole,                    // the last card of its group
    };

    explicit QuizRowModel(QuizListController *controller);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row of a group's header.
    int headerRow(int group) const;
    // The row of the card of that quiz, -1 while its group is closed (to bring a card into view).
    Q_INVOKABLE int rowOfQuiz(qint64 quizId) const;

private:
    friend class QuizListController;
    struct Row
    {
        int group;
        int index; // -1: the header
    };
    void rebuild();
    void open(int group);
    void close(int group);

    QuizListController *controller_;
    QList<Row> rows_;
};

// How one question-paper download ended.
struct PaperDownload
{
    enum Outcome { Saved, Cancelled, Failed };
    Outcome outcome = Failed;
    QString path;  // Saved: the written file
    QString error; // Failed: why, for the debug console
    QString words; // Failed: what the teacher is told when retrying cannot mend it; empty: the general words
};

// The question records of one quiz's details answer, or why there are none.
struct PaperQuestionRecords
{
    std::optional<json> questions; // the details' "questions" (an empty list when absent)
    QString error;
    QString words; // the teacher's words for a failure retrying cannot mend (an answer too large)
};

// How one "Print…" of paper sets ended.
struct PaperPrint
{
    PaperDownload::Outcome outcome = PaperDownload::Failed;
    QStringList paths; // Saved: every written file
    QString error;     // Failed: why, for the debug console
    QString words;     // Failed: as PaperDownload::words
    QString refusal;   // Failed before any folder was asked: words for the teacher (a reprint's code)
};

// The teacher's quizzes grouped by class and section, which groups are open, and the question paper
// of any quiz. Created by the quiz list screen, which it loads at once, and gone with it.
class QuizListController : public LoadingController, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QuizRowModel *rows READ rows CONSTANT)
    Q_PROPERTY(int groupCount READ groupCount NOTIFY groupsChanged)
    Q_PROPERTY(QStringList expandedClasses READ expandedClassList NOTIFY groupsChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY downloadingChanged)
    Q_PROPERTY(FolderPicker *folderPicker READ folderPicker WRITE setFolderPicker NOTIFY folderPickerChanged)
    // The "Print…" dialog: open for one quiz, the teacher's choice in it and its texts.
    Q_PROPERTY(bool printDialogOpen READ printDialogOpen NOTIFY printChanged)
    Q_PROPERTY(QString printDialogQuiz READ printDialogQuiz NOTIFY printChanged)
    Q_PROPERTY(int printSets READ printSets WRITE setPrintSets NOTIFY printChanged)
    Q_PROPERTY(bool printStudentCopy READ printStudentCopy WRITE setPrintStudentCopy NOTIFY printChanged)
    Q_PROPERTY(bool printOneFile READ printOneFile WRITE setPrintOneFile NOTIFY printChanged)
    Q_PROPERTY(bool printFileChoiceEnabled READ printFileChoiceEnabled NOTIFY printChanged)
    Q_PROPERTY(QString printSummary READ printSummary NOTIFY printChanged)
    Q_PROPERTY(QVariantMap printWords READ printWords CONSTANT)
    // "Reprint from code…" of the same dialog: the typed code, teacher copy or keys, and what is wrong.
    Q_PROPERTY(bool reprintDialogOpen READ reprintDialogOpen NOTIFY printChanged)
    Q_PROPERTY(QString reprintCode READ reprintCode WRITE setReprintCode NOTIFY printChanged)
    Q_PROPERTY(bool reprintKeys READ reprintKeys WRITE setReprintKeys NOTIFY printChanged)
    Q_PROPERTY(QString reprintError READ reprintError NOTIFY printChanged)
    Q_PROPERTY(bool reprintChecking READ reprintChecking NOTIFY printChanged)
public:
    // For QML: the application root's server connection, the real clock and chance.
    explicit QuizListController(QObject *parent = nullptr);
    QuizListController(ApiClient *api, FolderPicker *folderPicker, const Clock &clock, RandomSource &random,
                       QObject *parent = nullptr);

    static inline const QString kFolderPickerTitle = QStringLiteral("Select folder to save Quiz PDF");

    const QList<QuizGroup> &groupedQuizzes() const { return groups_; }
    QuizRowModel *rows() { return &model_; }
    int groupCount() const { return int(groups_.size()); }
    const QSet<QString> &expandedClasses() const { return expanded_; }
    bool isDownloading() const { return isDownloading_; }
    FolderPicker *folderPicker() const { return folderPicker_; }
    void setFolderPicker(FolderPicker *picker);

    bool hasContent() const override { return !groups_.isEmpty(); }

    QCoro::Task<> fetchQuizzes();
    // Starts fetchQuizzes without waiting (the screen's first load, refresh and retry).
    Q_INVOKABLE void refresh();

    // Rebuilds the groups from a list of quiz records; the first group opens, the others close.
    void groupQuizzes(const json &quizzes);
    static QString groupTitle(const json &quiz);
    // The display order of group titles: by the number after "Class ", else by code units.
    static bool groupComesBefore(const QString &a, const QString &b);

    Q_INVOKABLE void toggleClass(const QString &title);
    Q_INVOKABLE void expandAll();
    Q_INVOKABLE void collapseAll();

    // The record of one quiz as the server sent it.
    static QuizRecord quizRecord(const json &quiz);
    // What one quiz card shows, ready to display.
    static QVariantMap quizCard(const json &quiz);
    static QVariantMap quizCard(const QuizRecord &quiz, const QString &groupTitle);
    // "d MMM, yyyy" in local time with English month names, or "Unknown".
    static QString formatDate(const json &value);
    static QString formatDate(const QString &text);
    // A card's width for the window's logical width.
    Q_INVOKABLE static double cardWidth(double windowWidth);

    // The navigation map of the card's "Results" action.
    Q_INVOKABLE QVariantMap resultsNavigation(int group, int index) const;

    // Asks for a folder, fetches the quiz's questions and saves the paper there.
    QCoro::Task<PaperDownload> downloadQuizPDF(QuestionPaperDetails details, qint64 quizId);
    // The two steps after the folder, shared with the export command: the question records of the
    // quiz's details, or why there are none; and the paper of those questions written into folder.
    QCoro::Task<PaperQuestionRecords> fetchPaperQuestions(qint64 quizId);
    QCoro::Task<SavedFile> savePaper(QuestionPaperDetails details, json questions, QString folder);
    // The paper's header values of one quiz of the list; none when a value has the wrong type.
    static std::optional<QuestionPaperDetails> paperDetails(const QuizRecord &quiz, const QString &groupTitle);
    // The card's download: collects the inputs from the record, downloads, and tells the teacher how
    // it ended while the list is still shown. Ignored while a download runs.
    QCoro::Task<> handleDownloadPDF(int group, int index);
    Q_INVOKABLE void downloadPaper(int group, int index);

    // ---- Paper sets ("Print…") ----

    static constexpr auto kPrintChoiceKey = "print_sets_choice";
    // The stored choice, read strictly: anything but a whole, valid choice gives the defaults.
    static PaperPrintOptions readPrintChoice(const QVariant &stored);
    static QString printChoiceText(const PaperPrintOptions &choice);
    // The dialog's fixed texts, by name.
    static QVariantMap printWords();

    bool printDialogOpen() const { return printQuiz_.has_value() && !reprinting_; }
    QString printDialogQuiz() const;
    int printSets() const { return printChoice_.sets; }
    void setPrintSets(int sets);
    bool printStudentCopy() const { return printChoice_.copy == PaperCopy::Student; }
    void setPrintStudentCopy(bool student);
    bool printOneFile() const { return printChoice_.oneFile; }
    void setPrintOneFile(bool oneFile);
    bool printFileChoiceEnabled() const { return printChoice_.sets > 1; }
    QString printSummary() const;
    PaperPrintOptions printChoice() const { return printChoice_; }

    // Opens the dialog for a card with the last choice; ignored while a paper is being made.
    Q_INVOKABLE void openPrintDialog(int group, int index);
    Q_INVOKABLE void cancelPrint();
    // Remembers the choice, closes the dialog and prints the sets of its quiz.
    Q_INVOKABLE void confirmPrint();

    // Asks for a folder, fetches the quiz's questions and saves its sets there, every file at once.
    QCoro::Task<PaperPrint> printQuizSets(QuestionPaperDetails details, qint64 quizId, PaperPrintOptions options);
    // The card's print: like handleDownloadPDF, with the choice made in the dialog.
    QCoro::Task<> handlePrintSets(int group, int index, PaperPrintOptions options);

    // ---- Reprint from a print code ----

    bool reprintDialogOpen() const { return printQuiz_.has_value() && reprinting_; }
    QString reprintCode() const { return reprintCode_; }
    void setReprintCode(const QString &code);
    bool reprintKeys() const { return reprintKeys_; }
    void setReprintKeys(bool keys);
    QString reprintError() const { return reprintError_; }
    bool reprintChecking() const { return reprintChecking_; }

    static inline const QString kQuizChanged = QStringLiteral("This quiz has changed since that print");

    // Turns the open print dialog into the reprint form, for the same quiz.
    Q_INVOKABLE void openReprint();
    Q_INVOKABLE void cancelReprint();
    // Checks the typed code against the quiz as it is now; a good code closes the form and prints.
    Q_INVOKABLE void confirmReprint();

    // Reads the code, fetches the quiz's questions and checks the code against them (a refusal says
    // why, with no folder asked), then asks for a folder and writes the teacher copy of every set of
    // that print in one file, or, with keys, the keys file. atChecked runs once the code is accepted.
    QCoro::Task<PaperPrint> reprintFromCode(QuestionPaperDetails details, qint64 quizId, QString typedCode,
                                            bool keys, std::function<void()> atChecked = {});

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void folderPickerChanged();
    void groupsChanged();
    void downloadingChanged();
    void printChanged();

private:
    const QuizRecord *quizAt(int group, int index) const;
    void setDownloading(bool downloading);
    void announceExpansion(const QSet<QString> &before);
    void setPrintChoice(const PaperPrintOptions &choice);
    QCoro::Task<> handleReprint(int group, int index, QString typedCode, bool keys);
    // The notification of a finished print or reprint.
    static void announcePrint(const PaperPrint &printed);

    QList<QuizGroup> groups_;
    QSet<QString> expanded_;
    QStringList expandedClassList() const;
    bool isDownloading_ = false;
    QPointer<FolderPicker> folderPicker_;
    const Clock *clock_;
    RandomSource *random_;
    std::optional<std::pair<int, int>> printQuiz_; // the group and place of the quiz being printed
    PaperPrintOptions printChoice_;
    bool reprinting_ = false;
    QString reprintCode_;
    bool reprintKeys_ = false;
    QString reprintError_;
    bool reprintChecking_ = false;
    QuizRowModel model_{this};
};

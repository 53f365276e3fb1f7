#pragma once

#include "controllers/loading_controller.h"
#include "controllers/quiz_paper_export.h"
#include "controllers/quiz_print_form.h"
#include "models/quiz_record.h"
#include "models/quiz_row_model.h"
#include "services/folder_picker.h"
#include "services/notification_service.h"
#include "services/preferences.h"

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
class RandomSource;

// The teacher's quizzes grouped by class and section, which groups are open, and the question paper
// of any quiz. Created by the quiz list screen, which it loads at once, and gone with it.
class QuizListController : public LoadingController, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    // Where its notifications go (QML: NotificationService); without one they are dropped.
    Q_PROPERTY(NotificationService *notifier READ notifier WRITE setNotifier)
    // Where the print dialog keeps its choice (QML: App.preferences).
    Q_PROPERTY(Preferences *preferences READ preferences WRITE setPreferences)
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QuizRowModel *rows READ rows CONSTANT)
    Q_PROPERTY(int groupCount READ groupCount NOTIFY groupsChanged)
    Q_PROPERTY(QStringList expandedClasses READ expandedClassList NOTIFY groupsChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY downloadingChanged)
    Q_PROPERTY(FolderPicker *folderPicker READ folderPicker WRITE setFolderPicker NOTIFY folderPickerChanged)
    // The "Print…" dialog and its reprint form.
    Q_PROPERTY(QuizPrintForm *printForm READ printForm CONSTANT)
public:
    // For QML: the application root's server connection, the real clock and chance.
    explicit QuizListController(QObject *parent = nullptr);
    QuizListController(ApiClient *api, FolderPicker *folderPicker, const Clock &clock, RandomSource &random,
                       QObject *parent = nullptr);
    NotificationService *notifier() const { return notifier_.service(); }
    void setNotifier(NotificationService *notifier);
    Preferences *preferences() const { return preferences_; }
    void setPreferences(Preferences *preferences);

    const QList<QuizGroup> &groupedQuizzes() const { return groups_; }
    QuizRowModel *rows() { return &model_; }
    int groupCount() const { return int(groups_.size()); }
    const QSet<QString> &expandedClasses() const { return expanded_; }
    bool isDownloading() const { return paper_.isBusy(); }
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

    // The paper of any quiz of the list (shared with the export command) and the print dialog.
    QuizPaperExport *paper() { return &paper_; }
    QuizPrintForm *printForm() { return &print_; }

    // The card's download: collects the inputs from the record, downloads, and tells the teacher how
    // it ended while the list is still shown. Ignored while a paper is being made.
    QCoro::Task<> handleDownloadPDF(int group, int index);
    Q_INVOKABLE void downloadPaper(int group, int index);
    // Opens the print dialog for a card with the last choice; ignored while a paper is being made.
    Q_INVOKABLE void openPrintDialog(int group, int index);
    // The card's print: like handleDownloadPDF, with the choice made in the dialog.
    QCoro::Task<> handlePrintSets(int group, int index, PaperPrintOptions options);
    // The reprint form's print: checks the code; a refused code stays in the form with its words.
    QCoro::Task<> handleReprint(int group, int index, QString typedCode, bool keys);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void folderPickerChanged();
    void groupsChanged();
    void downloadingChanged();

private:
    const QuizRecord *quizAt(int group, int index) const;
    void announceExpansion(const QSet<QString> &before);

    QList<QuizGroup> groups_;
    QSet<QString> expanded_;
    QStringList expandedClassList() const;
    QPointer<FolderPicker> folderPicker_;
    QuizPaperExport paper_;
    QuizPrintForm print_;
    QuizRowModel model_{groups_, expanded_, &QuizListController::quizCard};
    Notifier notifier_;
    Preferences *preferences_ = nullptr;
};

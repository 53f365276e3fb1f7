#pragma once

#include "services/notification_service.h"
#include "services/preferences.h"

#include "export/question_paper.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>


// The "Print…" dialog of the quiz list and its "Reprint from code…" form: which quiz, the teacher's
// choice of sets, copy and files, the typed code, and their texts. The quiz list owns one, opens it
// for a card and does the printing it asks for.
class QuizPrintForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by QuizListController")
    // Which of the two is open, and the quiz they print.
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY openChanged)
    Q_PROPERTY(bool reprintOpen READ reprintOpen NOTIFY openChanged)
    Q_PROPERTY(QString quizText READ quizText NOTIFY openChanged)
    // The choice.
    Q_PROPERTY(int sets READ sets WRITE setSets NOTIFY choiceChanged)
    Q_PROPERTY(bool studentCopy READ studentCopy WRITE setStudentCopy NOTIFY choiceChanged)
    Q_PROPERTY(bool oneFile READ oneFile WRITE setOneFile NOTIFY choiceChanged)
    Q_PROPERTY(bool fileChoiceEnabled READ fileChoiceEnabled NOTIFY choiceChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY choiceChanged)
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    // The reprint: the typed code, teacher copy or keys, what is wrong with the code, the check running.
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY reprintChanged)
    Q_PROPERTY(bool keys READ keys WRITE setKeys NOTIFY reprintChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY reprintChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY reprintChanged)
public:
    using QObject::QObject;

    static constexpr auto kChoiceKey = "print_sets_choice";
    // The stored choice, read strictly: anything but a whole, valid choice gives the defaults.
    static PaperPrintOptions readChoice(const QVariant &stored);
    static QString choiceText(const PaperPrintOptions &choice);
    // The dialog's fixed texts, by name.
    static QVariantMap words();

    bool dialogOpen() const { return quiz_.has_value() && !reprinting_; }
    bool reprintOpen() const { return quiz_.has_value() && reprinting_; }
    QString quizText() const { return quiz_ ? quizText_ : QString(); }
    // The group and place of the quiz being printed.
    std::optional<std::pair<int, int>> quiz() const { return quiz_; }

    int sets() const { return choice_.sets; }
    void setSets(int sets);
    bool studentCopy() const { return choice_.copy == PaperCopy::Student; }
    void setStudentCopy(bool student);
    bool oneFile() const { return choice_.oneFile; }
    void setOneFile(bool oneFile);
    bool fileChoiceEnabled() const { return choice_.sets > 1; }
    QString summary() const;
    PaperPrintOptions choice() const { return choice_; }

    QString code() const { return code_; }
    void setCode(const QString &code);
    bool keys() const { return keys_; }
    void setKeys(bool keys);
    QString codeError() const { return codeError_; }
    bool checking() const { return checking_; }

    // Opens the dialog for a quiz (its place, and the words that name it) with the stored choice.
    void open(int group, int index, const QString &quizText);
    Q_INVOKABLE void cancel();
    // Remembers the choice, closes the dialog and asks for the print (printRequested).
    Q_INVOKABLE void confirm();

    // Turns the open dialog into the reprint form, for the same quiz.
    Q_INVOKABLE void openReprint();
    Q_INVOKABLE void cancelReprint();
    // Asks for the code to be checked and printed (reprintRequested), unless a check is running.
    Q_INVOKABLE void confirmReprint();

    // What the owner reports of the check: running; the code holds (the form closes); refused (the
    // form stays with the words and the code as typed).
    void startChecking();
    void closeReprint();
    void refuse(const QString &words);
    void setNotifier(const Notifier &notifier) { notifier_ = notifier; }
    // Where the choice is kept; without them, its own on the application's file.
    void setPreferences(Preferences *preferences) { preferences_ = preferences; }

Q_SIGNALS:
    void openChanged();
    void choiceChanged();
    void reprintChanged();
    void printRequested(int group, int index, PaperPrintOptions choice);
    void reprintRequested(int group, int index, const QString &code, bool keys);

private:
    void setChoice(const PaperPrintOptions &choice);
    Preferences &preferences();

    std::optional<std::pair<int, int>> quiz_;
    QString quizText_;
    PaperPrintOptions choice_;
    bool reprinting_ = false;
    QString code_;
    bool keys_ = false;
    QString codeError_;
    bool checking_ = false;
    Notifier notifier_;
    Preferences *preferences_ = nullptr;
};

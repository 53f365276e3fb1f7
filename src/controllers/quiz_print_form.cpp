/*
 * Keeps one quiz position and a reprinting flag, and derives from both which form shows, so the
 * print dialog and the reprint form cannot be open together. open() loads the stored choice, the
 * setters edit a working copy, and confirm() stores it, closes the dialog and emits the request. A
 * reprint request leaves its form up until the owner answers through startChecking(), then
 * closeReprint() or refuse().
 */
#include "controllers/quiz_print_form.h"

#include "services/notification_service.h"
#include "services/preferences.h"
#include "utils/json.h"

#include <algorithm>

// Accepts just what choiceText() writes: three members of the right types, a count from 1 to
// kMaxPaperSets and a known copy word. One bad member drops the whole choice, so a stored count of
// 0 also loses a valid copy and file setting.
PaperPrintOptions QuizPrintForm::readChoice(const QVariant &stored)
{
    const PaperPrintOptions defaults;
    if (stored.typeId() != QMetaType::QString && stored.typeId() != QMetaType::QByteArray) {
        return defaults;
    }
    // The false turns exceptions off: malformed text gives a discarded value, which fails the
    // object test below.
    const json choice = json::parse(stored.toString().toStdString(), nullptr, false);
    if (!choice.is_object() || choice.size() != 3) {
        return defaults;
    }
    const json *sets = jsonMember(choice, "sets");
    const json *copy = jsonMember(choice, "copy");
    const json *oneFile = jsonMember(choice, "one_file");
    if (!sets || !sets->is_number_integer() || !copy || !copy->is_string() || !oneFile ||
        !oneFile->is_boolean()) {
        return defaults;
    }
    // Read as 64 bits so the range test sees the full number; narrowed to int first, 4294967297
    // would pass as 1.
    const qint64 count = sets->get<qint64>();
    const std::string kind = copy->get<std::string>();
    if (count < 1 || count > kMaxPaperSets || (kind != "teacher" && kind != "student")) {
        return defaults;
    }
    return {int(count), kind == "student" ? PaperCopy::Student : PaperCopy::Teacher, oneFile->get<bool>()};
}

// The keys and the two copy words must match readChoice(), which also counts the members: a fourth
// one added here alone would make stored choices read back as the defaults.
QString QuizPrintForm::choiceText(const PaperPrintOptions &choice)
{
    const json stored{{"sets", choice.sets},
                      {"copy", choice.copy == PaperCopy::Student ? "student" : "teacher"},
                      {"one_file", choice.oneFile}};
    return toQString(stored.dump());
}

QVariantMap QuizPrintForm::words()
{
    return {
        {QStringLiteral("title"), QStringLiteral("Print question paper")},
        {QStringLiteral("setsLabel"), QStringLiteral("Number of sets")},
        {QStringLiteral("setsHint"),
         QStringLiteral("Each set has its own question order, option order and answer key.")},
        {QStringLiteral("copyLabel"), QStringLiteral("Copy")},
        {QStringLiteral("teacherCopy"), QStringLiteral("Teacher copy")},
        {QStringLiteral("studentCopy"), QStringLiteral("Student copy")},
        {QStringLiteral("teacherHint"), QStringLiteral("With explanations, question IDs and the answer key.")},
        {QStringLiteral("studentHint"),
         QStringLiteral("No answers: a line for name, roll number and date instead.")},
        {QStringLiteral("filesLabel"), QStringLiteral("Files")},
        {QStringLiteral("oneFile"), QStringLiteral("One PDF")},
        {QStringLiteral("filePerSet"), QStringLiteral("One file per set")},
        {QStringLiteral("cancel"), QStringLiteral("Cancel")},
        {QStringLiteral("confirm"), QStringLiteral("Choose folder…")},
        {QStringLiteral("reprint"), QStringLiteral("Reprint from code…")},
        {QStringLiteral("reprintTitle"), QStringLiteral("Reprint from code")},
        {QStringLiteral("codeLabel"), QStringLiteral("Print code")},
        {QStringLiteral("codeHint"),
         QStringLiteral("The 8 characters after \u201CPrint code:\u201D on the header of any set of that print.")},
        {QStringLiteral("reprintWhat"), QStringLiteral("Reprint")},
        {QStringLiteral("reprintTeacher"), QStringLiteral("Teacher copy")},
        {QStringLiteral("reprintKeys"), QStringLiteral("Answer keys")},
        {QStringLiteral("reprintTeacherHint"),
         QStringLiteral("Every set of that print, with explanations, question IDs and answer keys, in one PDF.")},
        {QStringLiteral("reprintKeysHint"), QStringLiteral("The answer key of every set of that print, in one PDF.")},
        {QStringLiteral("checking"), QStringLiteral("Checking the code…")},
    };
}

QString QuizPrintForm::summary() const
{
    const int sets = choice_.sets;
    const QString copies = choice_.copy == PaperCopy::Student ? QStringLiteral("student copy")
                                                                   : QStringLiteral("teacher copy");
    // A single set is one PDF whatever oneFile says; the flag is kept and counts again above 1
    // set.
    if (sets == 1) {
        return QStringLiteral("1 set (A), %1, in one PDF.").arg(copies);
    }
    return QStringLiteral("%1 sets (A–%2), %3, %4.")
        .arg(sets)
        .arg(paperSetLetter(sets - 1), copies,
             choice_.oneFile ? QStringLiteral("in one PDF") : QStringLiteral("%1 PDF files").arg(sets));
}

// The setters end here with an edited copy. An equal choice sends no signal, so a control writing
// back its own value starts no loop.
void QuizPrintForm::setChoice(const PaperPrintOptions &choice)
{
    if (!(choice_ == choice)) {
        choice_ = choice;
        Q_EMIT choiceChanged();
    }
}

void QuizPrintForm::setSets(int sets)
{
    PaperPrintOptions choice = choice_;
    choice.sets = std::clamp(sets, 1, kMaxPaperSets);
    setChoice(choice);
}

void QuizPrintForm::setStudentCopy(bool student)
{
    PaperPrintOptions choice = choice_;
    choice.copy = student ? PaperCopy::Student : PaperCopy::Teacher;
    setChoice(choice);
}

void QuizPrintForm::setOneFile(bool oneFile)
{
    PaperPrintOptions choice = choice_;
    choice.oneFile = oneFile;
    setChoice(choice);
}

// Creates a Preferences at first use when setPreferences() gave none. As a child of the form it is
// deleted with it; one handed in is not taken over.
Preferences &QuizPrintForm::preferences()
{
    if (!preferences_) {
        preferences_ = new Preferences(this);
    }
    return *preferences_;
}

void QuizPrintForm::open(int group, int index, const QString &quizText)
{
    // Assigned directly and announced below even when equal. Edits left by a cancelled dialog are
    // overwritten here.
    choice_ = readChoice(preferences().value(QLatin1String(kChoiceKey)));
    quiz_ = std::pair(group, index);
    quizText_ = quizText;
    reprinting_ = false;
    Q_EMIT choiceChanged();
    Q_EMIT openChanged();
}

void QuizPrintForm::cancel()
{
    if (dialogOpen()) {
        quiz_.reset();
        Q_EMIT openChanged();
    }
}

void QuizPrintForm::confirm()
{
    if (!dialogOpen()) {
        return;
    }
    // A copy, because quiz_ is emptied before the two numbers are sent.
    const auto [group, index] = *quiz_;
    preferences().setValue(QLatin1String(kChoiceKey), choiceText(choice_));
    // save() answers with words on failure. That is reported, and the print still goes ahead with
    // the choice in memory.
    if (const QString words = preferences().save(); !words.isEmpty()) {
        notifier_.error(words, QStringLiteral("Settings Not Saved"));
    }
    // Closed before the request, so a slot of printRequested finds the form shut and may open it
    // again.
    quiz_.reset();
    Q_EMIT openChanged();
    Q_EMIT printRequested(group, index, choice_);
}

// ---- Reprint from a print code ----

void QuizPrintForm::setCode(const QString &code)
{
    // The second test lets the same code through while an error shows, so entering it again still
    // removes the error.
    if (code_ != code || !codeError_.isEmpty()) {
        code_ = code;
        // Words about the code as it was go once it is typed again.
        codeError_.clear();
        Q_EMIT reprintChanged();
    }
}

void QuizPrintForm::setKeys(bool keys)
{
    if (keys_ != keys) {
        keys_ = keys;
        Q_EMIT reprintChanged();
    }
}

void QuizPrintForm::openReprint()
{
    if (!dialogOpen()) {
        return;
    }
    // quiz_ stays as it is; flipping this flag swaps dialogOpen for reprintOpen. Clearing the
    // fields below keeps an earlier reprint's code or error from coming back.
    reprinting_ = true;
    code_.clear();
    codeError_.clear();
    keys_ = false;
    checking_ = false;
    Q_EMIT reprintChanged();
    Q_EMIT openChanged();
}

void QuizPrintForm::cancelReprint()
{
    // Refused during a check, as the owner's answer still has to reach the open form.
    if (reprintOpen() && !checking_) {
        quiz_.reset();
        reprinting_ = false;
        Q_EMIT openChanged();
    }
}

void QuizPrintForm::confirmReprint()
{
    if (!reprintOpen() || checking_) {
        return;
    }
    const auto [group, index] = *quiz_;
    Q_EMIT reprintRequested(group, index, code_, keys_);
}

void QuizPrintForm::startChecking()
{
    checking_ = true;
    codeError_.clear();
    Q_EMIT reprintChanged();
}

void QuizPrintForm::closeReprint()
{
    checking_ = false;
    reprinting_ = false;
    quiz_.reset();
    Q_EMIT reprintChanged();
    Q_EMIT openChanged();
}

void QuizPrintForm::refuse(const QString &words)
{
    // Ending the check lets confirmReprint() and cancelReprint() work again; code_ and quiz_ stay
    // so the code can be corrected.
    checking_ = false;
    codeError_ = words;
    Q_EMIT reprintChanged();
}

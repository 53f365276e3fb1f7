#pragma once

#include "export/export_file.h"
#include "utils/json.h"

#include <QFuture>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class RandomSource;
struct _FcConfig;

// What the paper's header says about the quiz.
struct QuestionPaperDetails
{
    QString className; // the quiz's group title, such as "Class 10 A"
    int poolSize = 0;
    int quizSize = 0;
    QString subjectName;
    QStringList topics;
};

// One question as printed: its options in their shuffled order and the letter of the correct one.
struct PaperQuestion
{
    QString id; // printed in the UUID line
    QString text;
    QStringList options;  // shuffled
    QString explanation;  // empty: none printed
    QString answerLetter; // "A", "B", ...; empty when no option is marked correct

    bool operator==(const PaperQuestion &) const = default;
};

// Reads the server's question records and shuffles each question's options. Gives none, with the
// reason, when a record does not have the expected shape.
std::optional<QList<PaperQuestion>> preparePaperQuestions(const json &questions, RandomSource &random,
                                                          QString *error = nullptr);

// The paper's faces from the application's assets, in a font configuration of their own (the
// interface's fontconfig is never touched). Loaded anew for every paper.
class UnicodeFonts
{
public:
    // Role names "latin", "gurmukhi", "devanagari", "math", "symbols" and "symbols2", in the order of
    // the fallback chain.
    static const QStringList &roles();
    static QMap<QString, QString> assetFiles();
    // None when any file cannot be loaded.
    static std::optional<UnicodeFonts> load(const QMap<QString, QString> &files = assetFiles());

    _FcConfig *config() const { return config_.get(); }
    // The family names by role; the paper asks for them in the order of roles(), and each character
    // comes from the first of them that has it.
    QMap<QString, QString> families() const { return families_; }
    QString fallbackChain() const;

private:
    std::shared_ptr<_FcConfig> config_;
    QMap<QString, QString> families_;
};

inline const QString kFontsError = QStringLiteral("Could not load Unicode fonts from assets");

struct QuestionPaperResult
{
    QByteArray pdf;
    QString error; // empty on success

    bool ok() const { return error.isEmpty(); }
};

// The whole paper: A4 question pages with the header block, then the answer key from a new page.
QuestionPaperResult renderQuestionPaper(const QuestionPaperDetails &details,
                                        const QList<PaperQuestion> &questions, const UnicodeFonts &fonts);

// How many glyphs of text the paper's fonts cannot draw (Pango's unknown glyphs), laid out as the
// paper lays out a question.
int paperUnknownGlyphs(const QString &text, const UnicodeFonts &fonts);

// Loads the fonts, prepares the questions and renders the paper.
QuestionPaperResult generateQuestionPaper(const QuestionPaperDetails &details, const json &questions,
                                          RandomSource &random);

// Renders the paper and writes it into folder on a worker thread, from plain values only: the fonts
// are loaded there, into a Pango font map of the worker's own.
QFuture<SavedFile> saveQuestionPaper(QuestionPaperDetails details, QList<PaperQuestion> questions,
                                     QMap<QString, QString> fontFiles, QString folder, QString fileName);

// "Quiz_{subject}_{class}_{time}.pdf", safe to save inside the chosen folder.
QString questionPaperFileName(const QString &subjectName, const QString &className, const QDateTime &now);

// ---- Paper sets ("Print…") ----

// Who the paper is for: the teacher's copy keeps the explanations, the UUID lines and the answer
// key; the students' copy has none of them and a line for name, roll number and date instead.
enum class PaperCopy { Teacher, Student };

struct PaperPrintOptions
{
    int sets = 1; // 1 to 6: A, B, C, ...
    PaperCopy copy = PaperCopy::Teacher;
    bool oneFile = true; // all sets in one PDF, else one file per set

    bool operator==(const PaperPrintOptions &) const = default;
};

inline constexpr int kMaxPaperSets = 6;

// "A", "B", ... for the set at index (from 0).
QString paperSetLetter(int index);

// The questions of each set: set A keeps the questions in the order given and their options as
// they are; every further set has an order of its own (one no earlier set has, where the number
// of questions allows) and its options shuffled anew, its answer letters following them.
QList<QList<PaperQuestion>> paperSets(const QList<PaperQuestion> &questions, int count, RandomSource &random);

// The printed sets: one document holding them all, each from a new page, or one document per set.
// Every set carries its letter (when there are several), "Page n of N" at each page's foot counted
// within the set, and keeps a question with its options on one page whenever they fit on one.
struct PaperSetsResult
{
    QList<QByteArray> pdfs;
    QString error; // empty on success

    bool ok() const { return error.isEmpty(); }
};
PaperSetsResult renderPaperSets(const QuestionPaperDetails &details, const QList<QList<PaperQuestion>> &sets,
                                const PaperPrintOptions &options, const UnicodeFonts &fonts,
                                const QString &code = {});

// The answer keys of the sets of one print in one document: per set its letter and its key.
QuestionPaperResult renderSetKeys(const QuestionPaperDetails &details, const QList<QList<PaperQuestion>> &sets,
                                  const QString &code, const UnicodeFonts &fonts);

// The file names of the printed sets, in the order of renderPaperSets' documents:
// "Quiz_{subject}_{class}_Sets_A-C_{time}.pdf" for one document of several sets,
// "Quiz_{subject}_{class}_Set_A_{time}.pdf" for each set's own, and the paper's own name for a
// single set.
QStringList paperSetFileNames(const QString &subjectName, const QString &className, const QDateTime &now,
                              const PaperPrintOptions &options);
// "Quiz_{subject}_{class}_Sets_A-C_Keys_{time}.pdf", or "…_Set_A_Keys_…" for a single set.
QString paperSetKeysFileName(const QString &subjectName, const QString &className, const QDateTime &now, int sets);

// The quiz's questions as a print makes its sets from them: ordered by id (whole numbers by value,
// then other ids by text), each with its options in the server's order. The server's own order of
// the questions plays no part, so a print code gives the same sets later.
std::optional<QList<PaperQuestion>> questionsForPrint(const json &records, QString *error = nullptr);

// The sets of one print: every random draw comes from seed (StableRandom). Each question's options
// are shuffled for set A, then paperSets makes the further sets. The first sets do not depend on how
// many follow.
QList<QList<PaperQuestion>> setsOfPrint(QList<PaperQuestion> questionsById, int count, quint32 seed);

// What one print writes: the sets (as options says) and, when keys, the keys of the same sets in
// one further file. The print code goes on every set's header and on the keys.
struct PaperSetsJob
{
    QuestionPaperDetails details;
    QList<QList<PaperQuestion>> sets;
    PaperPrintOptions options;
    QString code;
    bool papers = true;
    bool keys = false;
};

// Renders the job and writes every file into folder at once (all or none), on a worker thread from
// plain values only.
QFuture<SavedFiles> savePaperSets(PaperSetsJob job, QMap<QString, QString> fontFiles, QString folder, QDateTime now);

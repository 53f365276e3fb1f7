// Paper sets and the student copy ("Print…" on a quiz card), read back with poppler's pdftotext,
// and the print flow of the quiz list against the demo server.
#include "services/api_client.h"
#include "controllers/quiz_list_controller.h"
#include "export/export_file.h"
#include "export/print_code.h"
#include "export/question_paper.h"
#include "services/notification_service.h"
#include "services/preference_store.h"
#include "utils/clock.h"
#include "utils/random_source.h"
#include "export_faults.h"
#include "pdf_text.h"
#include "test_support.h"

#include <QCoroTask>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Hands PDF bytes to the poppler command-line tools, which read files rather than memory. The
// files lie in a QTemporaryDir, so they go when the Reader does. The static methods need no Reader
// and also read papers that the code under test has saved itself.
struct Reader
{
    QTemporaryDir dir;
    // Raised before it is used, so the papers are named paper-1.pdf, paper-2.pdf and so on, and a
    // second PDF read by the same test does not overwrite the first.
    int files = 0;

    QString file(const QByteArray &pdf)
    {
        const QString path = dir.filePath(QStringLiteral("paper-%1.pdf").arg(++files));
        QFile out(path);
        // A short write counts as a failure too, since a cut-off PDF would otherwise show up later
        // as a puzzling text difference. qFatal ends the run because QVERIFY returns without a
        // value and so cannot be used in a function that returns a QString.
        if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size()) {
            qFatal("could not write the paper");
        }
        // The QFile goes out of scope here and closes, which flushes the bytes before the caller
        // hands the path to a tool.
        return path;
    }

    static QString run(const QStringList &arguments, const QString &program = QStringLiteral("pdftotext"))
    {
        return runPdfTool(program, arguments);
    }

    // Each page's text, in reading order; layout: as laid out on the page.
    static QStringList pagesOfFile(const QString &path, bool layout = false)
    {
        // pdfinfo gives the page count in a line such as "Pages:  4". When no such line is found
        // the count is 0 and the result is an empty list, so a caller that takes first() needs a
        // PDF that really has pages.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run({path}, QStringLiteral("pdfinfo")));
        const int count = match.hasMatch() ? match.captured(1).toInt() : 0;
        QStringList pages;
        // pdftotext is run once per page, with -f and -l naming the same page, so the page borders
        // are known without looking for them in the text. Its pages count from 1 while the list
        // counts from 0: page 3 ends up at index 2.
        for (int page = 1; page <= count; ++page) {
            QStringList arguments{QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                                  QString::number(page), QStringLiteral("-l"), QString::number(page)};
            if (layout) {
                arguments << QStringLiteral("-layout");
            }
            // The dash in place of an output file makes pdftotext write to standard output. The
            // argument list is built anew in each round, because the path and the dash are
            // appended to it here.
            pages << run(arguments << path << QStringLiteral("-"));
        }
        return pages;
    }

    // Writes the PDF to a new file on each call, so a test that wants both the plain and the
    // laid-out text simply calls it twice.
    QStringList pages(const QByteArray &pdf, bool layout = false) { return pagesOfFile(file(pdf), layout); }
};


// The parameters put the answer before the explanation so that the explanation can be left out,
// whereas PaperQuestion holds the explanation before the answer letter. Both are strings, so
// swapping them would still compile.
PaperQuestion question(int id, const QString &text, const QStringList &options, const QString &answer,
                       const QString &explanation = {})
{
    return {QString::number(id), text, options, explanation, answer};
}

// Short questions whose options all differ, so a printed option names its question.
QList<PaperQuestion> shortQuestions(int count)
{
    QList<PaperQuestion> questions;
    for (int n = 1; n <= count; ++n) {
        // The question's number is part of each option's text: q1apple and q11apple are different
        // words, and a search for one question's option does not hit another's.
        const QString q = QStringLiteral("q%1").arg(n);
        // The ids run from 901, and the correct letter moves on with the number: question 1 has B
        // (q1berry), question 2 has C, question 3 has D and question 4 has A. A key that gave the
        // same letter throughout would therefore not pass.
        questions << question(900 + n, QStringLiteral("Question %1 asks this?").arg(n),
                              {q + QStringLiteral("apple"), q + QStringLiteral("berry"), q + QStringLiteral("cherry"),
                               q + QStringLiteral("damson")},
                              QString(QChar(char16_t(u'A' + n % 4))), QStringLiteral("Because of %1.").arg(q));
    }
    return questions;
}

// The correct option's text of each question, by its id.
QHash<QString, QString> correctTexts(const QList<PaperQuestion> &questions)
{
    QHash<QString, QString> correct;
    for (const PaperQuestion &q : questions) {
        // The letter becomes an index by its distance from A, so C gives 2, the third option.
        // front() needs a letter to be there, so this is for questions that have a correct option.
        correct.insert(q.id, q.options.value(q.answerLetter.front().unicode() - u'A'));
    }
    return correct;
}

// English, Punjabi and Hindi, with nukta forms, conjuncts and subjoined letters.
QList<PaperQuestion> trilingualQuestions()
{
    // The ids are digits because readTeacherSet and printedBody look for numeric UUID lines.
    // Question 504 mixes three scripts in one line, so the font has to change within it, and it
    // has no explanation, for which expectedBody adds nothing.
    return {
        question(501, QStringLiteral("Which planet is known as the Red Planet?"),
                 {QStringLiteral("Mars"), QStringLiteral("Venus"), QStringLiteral("Jupiter"), QStringLiteral("Saturn")},
                 QStringLiteral("A"), QStringLiteral("Iron oxide gives Mars its colour.")),
        question(502, QStringLiteral("ਪੰਜਾਬ ਦੀ ਰਾਜਧਾਨੀ ਕਿਹੜੀ ਹੈ? ਸ਼ਹਿਰ ਦਾ ਨਾਮ ਪ੍ਰਸ਼ਨ ਵਿੱਚ ਲਿਖੋ।"),
                 {QStringLiteral("ਚੰਡੀਗੜ੍ਹ"), QStringLiteral("ਅੰਮ੍ਰਿਤਸਰ"), QStringLiteral("ਲੁਧਿਆਣਾ"), QStringLiteral("ਪ੍ਰਯਾਗ")},
                 QStringLiteral("A"), QStringLiteral("ਚੰਡੀਗੜ੍ਹ ਦੋਵਾਂ ਦੀ ਰਾਜਧਾਨੀ ਹੈ।")),
        question(503, QStringLiteral("भारत की राजधानी क़ुतुब मीनार वाले किस शहर में है? श्रेष्ठ उत्तर चुनिए।"),
                 {QStringLiteral("नई दिल्ली"), QStringLiteral("मुंबई"), QStringLiteral("कोलकाता"), QStringLiteral("श्रीनगर")},
                 QStringLiteral("A"), QStringLiteral("क़ुतुब मीनार दिल्ली में है।")),
        question(504, QStringLiteral("English inside Punjabi: ਪਾਣੀ (water) ਅਤੇ Hindi: पानी (water)?"),
                 {QStringLiteral("water"), QStringLiteral("ਅੱਗ fire"), QStringLiteral("हवा air"), QStringLiteral("earth")},
                 QStringLiteral("A")),
    };
}

QuestionPaperDetails details()
{
    // The pool size, 12, stands before the quiz size, 10, while the printed header names them the
    // other way round: "Quiz Size: 10 | Pool Size: 12".
    return {QStringLiteral("Class 9 B"), 12, 10, QStringLiteral("Social Science"),
            {QStringLiteral("Solar System"), QStringLiteral("ਰਾਜਧਾਨੀਆਂ")}};
}

const UnicodeFonts &fonts()
{
    // Loaded at the first call and then shared by the tests of this program. The reference stays
    // valid until the program ends, so callers may keep it while they render.
    static const std::optional<UnicodeFonts> loaded = UnicodeFonts::load();
    if (!loaded) {
        qFatal("the paper's fonts did not load");
    }
    return *loaded;
}

QList<QByteArray> render(const QList<QList<PaperQuestion>> &sets, const PaperPrintOptions &options)
{
    // Renders without a print code, so the header read back from these PDFs has no code line. With
    // oneFile the result is a single PDF holding the sets one after another, and without it one
    // PDF for each set, in the order of the sets.
    const PaperSetsResult result = renderPaperSets(details(), sets, options, fonts());
    if (!result.ok()) {
        qFatal("the sets were not rendered: %s", qPrintable(result.error));
    }
    return result.pdfs;
}

// A print of these questions (already in id order) with the code it carries; keys for student copies.
PaperSetsJob jobOf(const QList<PaperQuestion> &questions, const PaperPrintOptions &options, quint32 seed)
{
    // The sets and the code are made from the same questions, set count and seed. That agreement
    // is what lets a code typed later lead back to these sets; a job whose code came from another
    // seed would print a code that gives different ones.
    return {details(), setsOfPrint(questions, options.sets, seed), options,
            PrintCode::of(questions, options.sets, seed).text(), true, options.copy == PaperCopy::Student};
}

// Reduces a set to the order of its questions, so that two sets can be compared for order while
// their shuffled options are left aside.
QStringList ids(const QList<PaperQuestion> &questions)
{
    QStringList result;
    for (const PaperQuestion &q : questions) {
        result << q.id;
    }
    return result;
}

// What a printed teacher's set says: each question's id in printed order, the letter its printed
// options give the correct text, and the letters of its key.
struct PrintedSet
{
    QStringList ids;
    // Runs in step with ids: a blank entry is added when a question's UUID line is read and filled
    // when one of its options matches the correct text. It stays blank when none does, so callers
    // check for blanks as well.
    QStringList lettersFromOptions;
    QStringList keyLetters;
};

// Walks the lines in printed order with one switch, inKey. Before the "Answer Key" line a UUID
// line opens a question and the option lines after it belong to that question; after it, the lines
// are gathered as key text. The two halves are read independently, so the key can be checked
// against the options.
PrintedSet readTeacherSet(const QStringList &pages, const QHash<QString, QString> &correct)
{
    PrintedSet set;
    // Once set it stays set, so the pages passed in must be those of a single set. The questions
    // of a second set would be taken for key text.
    bool inKey = false;
    QString key;
    static const QRegularExpression uuid(QStringLiteral("^\\[UUID: (\\d+)\\]$"));
    static const QRegularExpression option(QStringLiteral("^([A-Z])\\) (.*)$"));
    for (const QString &page : pages) {
        for (const QString &line : lines(page)) {
            if (line == QStringLiteral("Answer Key")) {
                inKey = true;
            } else if (inKey) {
                key += line;
            } else if (const auto match = uuid.match(line); match.hasMatch()) {
                set.ids << match.captured(1);
                set.lettersFromOptions << QString();
            } else if (const auto match = option.match(line); match.hasMatch() && !set.ids.isEmpty()) {
                // Compared with the question read last, which works because the UUID line comes
                // before the options. A single line is compared, so the option must be short
                // enough not to wrap.
                if (match.captured(2) == correct.value(set.ids.back())) {
                    set.lettersFromOptions.back() = match.captured(1);
                }
            }
        }
    }
    const QRegularExpression cell(QStringLiteral("Q(\\d+):([A-Z]?)"));
    // The page foot has to go before the cells are read. With the spaces removed, a last cell
    // without a letter would run into it, as in "Q12:Page2of2", and the P of Page would be taken
    // for the letter.
    for (auto it = cell.globalMatch(withoutSpace(key).remove(QRegularExpression(QStringLiteral("Page\\d+of\\d+"))));
         it.hasNext();) {
        set.keyLetters << it.next().captured(2);
    }
    return set;
}

// A question's text, its options and (teacher copy) its explanation, in printed order, without spaces.
QString expectedBody(const QList<PaperQuestion> &questions, bool explanations)
{
    QString expected;
    for (const PaperQuestion &q : questions) {
        // The spaces are dropped because a line that wraps in the PDF comes back with a break
        // where the source had a space. printedBody drops them too, so the two can be compared
        // whatever the line width.
        expected += withoutSpace(q.text);
        for (const QString &option : q.options) {
            expected += withoutSpace(option);
        }
        if (explanations) {
            expected += withoutSpace(q.explanation);
        }
    }
    return expected;
}

// The printed text with the paper's own labels and page feet taken out.
QString printedBody(const QStringList &pages)
{
    QString body = pages.join(u'\n');
    // The multiline option lets ^ and $ match at each line instead of just at the ends of the
    // whole text. A UUID line or a page foot is removed whole, but of "Q2. Text" or "B) Text" the
    // label alone goes. This must happen before the spaces are removed, as the patterns need line
    // starts and spaces.
    body.remove(QRegularExpression(
        QStringLiteral("^\\s*(\\[UUID: \\d+\\]$|Page \\d+ of \\d+$|Q\\d+\\. |[A-D]\\) |Explanation: )"),
        QRegularExpression::MultilineOption));
    // The header and the answer key are still in the result, so callers look for expectedBody
    // inside it rather than for equality.
    return withoutSpace(body);
}

QStringList entriesIn(const QString &folder)
{
    // Hidden files are listed so that a temporary file left under a dot name would show up. The
    // list is sorted by name, which lets tests compare it directly, and a folder that does not
    // exist gives an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

json quizRecord()
{
    // The id 2201 must agree with the details path the tests queue replies for, and the subject
    // and class appear in the file names and in the dialog's quiz text that they expect.
    return json::parse(R"({"quiz_id":2201,"class_number":"9","class_section":"B",
        "subjects":[{"id":3,"subject":"Social Science"}],
        "topics":[{"id":1,"topic":"Solar System"}],
        "quiz_size":10,"pool_size":12,"created_date":"2025-03-01T04:00:00.000000Z"})");
}

// Deliberately uneven: the third option of question 1 has no is_correct, questions 2 and 3 have no
// explanation, and the number of options differs. A print of it is expected to succeed all the
// same.
const char *kDetails = R"({"success":true,"data":{"quiz_info":{},"questions":[
  {"question_id":1,"question_text":"Which planet is red?","options":[{"text":"Mars","is_correct":true},
   {"text":"Venus","is_correct":false},{"text":"Earth"}],"explanation":"Iron oxide."},
  {"question_id":2,"question_text":"ਪੰਜਾਬ ਦੀ ਰਾਜਧਾਨੀ ਕਿਹੜੀ ਹੈ?","options":[{"text":"ਚੰਡੀਗੜ੍ਹ","is_correct":true},
   {"text":"ਅੰਮ੍ਰਿਤਸਰ","is_correct":false}]},
  {"question_id":3,"question_text":"भारत की राजधानी क्या है?","options":[{"text":"नई दिल्ली","is_correct":true},
   {"text":"मुंबई","is_correct":false}]}]}})";

// Six questions in the server's order, their ids neither sorted nor all numbers.
json sixRecords()
{
    json records = json::array();
    // Numbers and strings are mixed, and neither group is in order. For a print they become 3, 8,
    // 14, 27, a1, b7; compared as plain text, 14 would have come before 3.
    const json ids = json::array({14, 3, "b7", 27, 8, "a1"});
    const QStringList texts{QStringLiteral("Which gas do plants take in?"), QStringLiteral("ਪਾਣੀ ਦਾ ਰਸਾਇਣਕ ਸੂਤਰ ਕੀ ਹੈ?"),
                            QStringLiteral("सबसे बड़ा ग्रह कौन सा है?"), QStringLiteral("How many sides has a hexagon?"),
                            QStringLiteral("What is 7 × 8?"), QStringLiteral("Which metal is liquid at room temperature?")};
    for (int n = 0; n < 6; ++n) {
        json options = json::array();
        for (int p = 0; p < 4; ++p) {
            // The text carries the record's index and the option's, so a printed option can be
            // traced back to its record. The correct one is (n + 1) % 4: record 0 has option 1,
            // record 1 has option 2, and record 3 wraps round to option 0.
            options.push_back({{"text", QStringLiteral("r%1 option %2").arg(n).arg(p).toStdString()},
                               {"is_correct", p == (n + 1) % 4}});
        }
        records.push_back({{"question_id", ids[n]},
                           {"question_text", texts[n].toStdString()},
                           {"options", options},
                           {"explanation", QStringLiteral("Reason %1.").arg(n).toStdString()}});
    }
    return records;
}

// Builds a new array and leaves the one passed in as it was, so a test can send both orders and
// expect the same print.
json reversed(const json &records)
{
    json result = json::array();
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        result.push_back(*it);
    }
    return result;
}

std::string detailsBody(const json &records)
{
    // The reply holds the questions alone, without the quiz_info that kDetails has. The status is
    // not part of it, so the same body can also be queued under a 403.
    return json{{"success", true}, {"data", {{"questions", records}}}}.dump();
}

// The print code on a printed page, from "Print code: XXXX-XXXX".
QString codeOn(const QStringList &pages)
{
    // Takes the first code found in the pages joined together. Without a match the capture is an
    // empty string, so a test that compares two codes first checks that one of them is not empty.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Print code: ([0-9A-Z]{4}-[0-9A-Z]{4})")).match(pages.join(u'\n'));
    return match.captured(1);
}

// The letters of the correct options of each printed student set, in printed order: the correct
// options' texts are known, and every option text is printed once per set.
QList<QStringList> lettersOfStudentSets(const QStringList &pages, const QSet<QString> &correct)
{
    QList<QStringList> sets;
    static const QRegularExpression option(QStringLiteral("^([A-Z])\\) (.*)$"));
    for (const QString &page : pages) {
        for (const QString &line : lines(page)) {
            // The name line stands once at the head of each set, so it marks where a new set
            // begins, even when all sets are in one PDF. The pages must start with such a line,
            // because an option met before it would have no list to go into.
            if (line.startsWith(QStringLiteral("Name: "))) {
                sets.append(QStringList());
            } else if (const auto match = option.match(line); match.hasMatch() && correct.contains(match.captured(2))) {
                sets.back() << match.captured(1);
            }
        }
    }
    return sets;
}

// The keys file read back as laid out: each set's letter and its key letters in question order.
QList<std::pair<QString, QStringList>> readKeys(const QStringList &pages)
{
    QList<std::pair<QString, QStringList>> keys;
    static const QRegularExpression cell(QStringLiteral("Q(\\d+):([A-Z]?)"));
    for (const QString &page : pages) {
        for (const QString &line : lines(page)) {
            // Lines above the first "Set " line are the header of the keys file and are skipped.
            // After that, cells belong to the set named last.
            if (line.startsWith(QStringLiteral("Set "))) {
                keys.append({line, {}});
            } else if (!keys.isEmpty()) {
                // Needs pages read with the layout option, where a row of cells is one line. With
                // the spaces out, a row such as "Q1: B  Q2: D" becomes "Q1:BQ2:D" and gives B,
                // then D. A page foot holds no cell and adds nothing.
                for (auto it = cell.globalMatch(withoutSpace(line)); it.hasNext();) {
                    keys.back().second << it.next().captured(2);
                }
            }
        }
    }
    return keys;
}

// The 870 milliseconds are there on purpose: the file names are expected to end in 14-05-09, so
// the seconds are cut off and not rounded up to 10.
const QDateTime kNow(QDate(2025, 3, 2), QTime(14, 5, 9, 870), Qt::LocalTime);

} // namespace

// The tests go from the inside out: first the making and rendering of sets, then print codes, then
// saving to disk, and last the quiz list's print flow. The first groups need no server. The flow
// tests queue the server's replies before the step that asks for them, then check the files, the
// notifications and the number of requests. Prints are read back as text rather than compared as
// bytes.
class TestPaperSets : public QObject
{
    Q_OBJECT
private:
    // Declared before the client, so it is destroyed after it, since members go in the reverse
    // order of their declaration.
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;
    FixedClock clock{kNow};

    // Returns a controller whose quizzes are already loaded, so that the indices 0, 0 name the
    // first quiz of the first class. The tests declare their picker before the list, which means
    // the list is destroyed first and its picker pointer stays good.
    std::unique_ptr<QuizListController> listOf(const json &quizzes, FolderPicker *picker)
    {
        // Static, so it outlives the lists made here. It also carries on from one test to the
        // next, and the codes of prints therefore depend on which tests ran before. For this
        // reason the tests compare prints with each other and expect no fixed code from a list.
        static SeededRandom seeded(11);
        // The reply is queued before the fetch below asks for it.
        server->enqueue("GET", "/teacher/quizzes", {200, json{{"success", true}, {"data", quizzes}}.dump()});
        auto list = std::make_unique<QuizListController>(api.get(), picker, clock, seeded);
        list->setNotifier(&testNotifier());
        QCoro::waitFor(list->fetchQuizzes());
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        server = startDemoServer();
        api = makeApiClient();
        useCleanPreferenceStore();
    }

    void init()
    {
        // The reset comes ahead of the sign-in, which is given the same server and must not have
        // its work undone.
        server->reset();
        signInDemoTeacher(*server);
        // The tests compare the whole list of shown notifications, so one left over from an
        // earlier test would fail the next.
        testNotifier().notifications()->clear();
        // Without this the choice confirmed in one test, such as three student sets, would be the
        // starting choice of a dialog opened in another.
        PreferenceStore::settings().remove(QLatin1String(QuizPrintForm::kChoiceKey));
    }

    // ---- The sets ----

    void setsDifferAndEachKeyMatchesItsSet()
    {
        const QList<PaperQuestion> base = shortQuestions(6);
        SeededRandom random(2024);
        const QList<QList<PaperQuestion>> sets = paperSets(base, 3, random);
        QCOMPARE(sets.size(), 3);
        // For paperSets this equality covers the order of the options too. setsOfPrint differs
        // here: its set A keeps the order of the questions but has its options shuffled.
        QCOMPARE(sets[0], base); // set A is the quiz as given
        QVERIFY(ids(sets[1]) != ids(sets[0]));
        QVERIFY(ids(sets[2]) != ids(sets[0]) && ids(sets[2]) != ids(sets[1]));

        Reader reader;
        const QList<QByteArray> pdfs = render(sets, {3, PaperCopy::Teacher, false});
        QCOMPARE(pdfs.size(), 3);
        // Taken from the questions before any shuffling and looked up by id, so it is independent
        // of the letters in the sets. A shuffle that moved the options but forgot the letter would
        // show up as a mismatch.
        const QHash<QString, QString> correct = correctTexts(base);
        QList<QStringList> optionOrders;
        for (qsizetype s = 0; s < 3; ++s) {
            const QStringList pages = reader.pages(pdfs[s]);
            QVERIFY(lines(pages.first()).contains(QStringLiteral("Set ") + paperSetLetter(int(s))));
            const PrintedSet printed = readTeacherSet(pages, correct);
            // The set's own order, and the key read from the set's own options.
            QCOMPARE(printed.ids, ids(sets[s]));
            QCOMPARE(printed.keyLetters, printed.lettersFromOptions);
            // Guards the comparison above, where a blank in the key and a blank from the options
            // would count as equal.
            QVERIFY(!printed.keyLetters.contains(QString()));
            QStringList order;
            for (const PaperQuestion &q : sets[s]) {
                // The question is found by its id, since its position differs from set to set.
                if (q.id == base.first().id) {
                    order = q.options;
                }
            }
            optionOrders << order;
        }
        // The options are shuffled anew for each set.
        QVERIFY(optionOrders[0] != optionOrders[1] || optionOrders[0] != optionOrders[2]);
    }

    void setOrdersDifferWhileTheyCan_data()
    {
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("sets");
        QTest::addColumn<int>("distinct");
        QTest::newRow("3 questions, 6 sets: all 6 orders") << 3 << 6 << 6;
        // Two questions can be ordered in 2 ways, so two of the four sets must repeat an order.
        // The sets are still made rather than refused or searched for without end.
        QTest::newRow("2 questions, 4 sets: only 2 orders") << 2 << 4 << 2;
        QTest::newRow("1 question") << 1 << 3 << 1;
        // Two sets without questions have the same empty list of ids, which counts as one order.
        QTest::newRow("none") << 0 << 2 << 1;
        // Ten questions have far more than six orders, so the six distinct ones show the clamping
        // and not a lack of orders.
        QTest::newRow("sets clamped to 6") << 10 << 9 << 6;
        QTest::newRow("sets clamped to 1") << 10 << 0 << 1;
    }

    void setOrdersDifferWhileTheyCan()
    {
        QFETCH(int, questions);
        QFETCH(int, sets);
        QFETCH(int, distinct);
        SeededRandom random(7);
        const QList<QList<PaperQuestion>> made = paperSets(shortQuestions(questions), sets, random);
        QSet<QStringList> orders;
        for (const QList<PaperQuestion> &set : made) {
            // Equal orders fall together in the QSet, so its size is the number of different
            // orders.
            orders.insert(ids(set));
            QCOMPARE(set.size(), questions);
        }
        QCOMPARE(orders.size(), distinct);
    }

    void aQuestionWithoutACorrectOptionStaysWithoutALetter()
    {
        QList<PaperQuestion> base = shortQuestions(3);
        base[1].answerLetter.clear();
        SeededRandom random(3);
        for (const QList<PaperQuestion> &set : paperSets(base, 4, random)) {
            for (const PaperQuestion &q : set) {
                // Checks both directions at once: the question without a correct option has no
                // letter in any of the four sets, and the other two questions do not lose theirs.
                QCOMPARE(q.answerLetter.isEmpty(), q.id == base[1].id);
            }
        }
    }

    // ---- The copies ----

    void theStudentCopyHoldsNoAnswers()
    {
        SeededRandom random(5);
        // Forty questions make each set run over several pages. The checks on the page feet below
        // need this, as one-page sets would not show whether the count starts again.
        const QList<QList<PaperQuestion>> sets = paperSets(shortQuestions(40), 2, random);
        Reader reader;
        const QList<QByteArray> pdfs = render(sets, {2, PaperCopy::Student, true});
        QCOMPARE(pdfs.size(), 1);
        const QStringList pages = reader.pages(pdfs.first());
        const QString all = pages.join(u'\n');
        // "Because of" is how the explanations of shortQuestions begin, so an explanation printed
        // without its label is caught as well.
        for (const QString &absent : {QStringLiteral("Explanation"), QStringLiteral("UUID"),
                                      QStringLiteral("Answer Key"), QStringLiteral("Because of")}) {
            QVERIFY2(!all.contains(absent), qPrintable(absent));
        }
        // The name line first; set A's pages, then set B's from a page of its own, each counted alone.
        const QStringList first = lines(pages.first());
        // On one line at the top, as laid out on the page.
        const QString top = lines(reader.pages(pdfs.first(), true).first()).first();
        QVERIFY2(top.contains(QRegularExpression(QStringLiteral("^Name: _+\\s+Roll No\\.: _+\\s+Date: _+$"))),
                 qPrintable(top));
        // The set's letter under the title, below the name line.
        auto setOn = [](const QString &page) {
            const QStringList printed = lines(page);
            const qsizetype title = printed.indexOf(QStringLiteral("Quiz Questions"));
            // Greater than 0 rather than at least 0: the title must have the name line above it. A
            // page without the title gives -1, and both cases return an empty string, which marks
            // the page as not the first of a set.
            return title > 0 ? printed.value(title + 1) : QString();
        };
        QCOMPARE(setOn(pages.first()), QStringLiteral("Set A"));
        int setBStarts = -1;
        for (int p = 0; p < pages.size(); ++p) {
            if (setOn(pages[p]) == QStringLiteral("Set B")) {
                setBStarts = p;
            }
        }
        // Set A must fill at least two pages for the count to mean anything. This also stops the
        // test when set B was not found, before the -1 is used as a page index.
        QVERIFY(setBStarts >= 2);
        for (int p = 0; p < pages.size(); ++p) {
            // Each set counts its own pages. With set B starting at index 3 of 6 pages, index 4 is
            // page 4 - 3 + 1 = 2 of 6 - 3 = 3, so its foot reads "Page 2 of 3".
            const int inSet = p < setBStarts ? p + 1 : p - setBStarts + 1;
            const int ofSet = p < setBStarts ? setBStarts : int(pages.size()) - setBStarts;
            QCOMPARE(lines(pages[p]).last(), QStringLiteral("Page %1 of %2").arg(inSet).arg(ofSet));
        }
        QVERIFY(lines(pages[setBStarts]).first().startsWith(QStringLiteral("Name: ")));
    }

    void theTeacherCopyKeepsThePapersContent()
    {
        SeededRandom random(5);
        const QList<PaperQuestion> base = shortQuestions(3);
        const QList<QList<PaperQuestion>> sets = paperSets(base, 2, random);
        Reader reader;
        const QStringList pages = reader.pages(render(sets, {2, PaperCopy::Teacher, true}).first());
        // Set A: its questions' page and its key's page; then set B the same.
        QCOMPARE(pages.size(), 4);
        const QStringList header{QStringLiteral("Quiz Questions"),   QStringLiteral("Set A"),
                                 QStringLiteral("Social Science"),   QStringLiteral("Class: Class 9 B"),
                                 QStringLiteral("Quiz Size: 10 | Pool Size: 12"),
                                 QStringLiteral("Topics: Solar System, ਰਾਜਧਾਨੀਆਂ"),
                                 QStringLiteral("Total Questions: 3")};
        QCOMPARE(lines(pages[0]).mid(0, header.size()), header);
        // The first question follows the header directly, so an extra header line, such as a print
        // code that was not given, would be noticed here. The id is 901 because set A keeps the
        // given order.
        QCOMPARE(lines(pages[0]).value(header.size()), QStringLiteral("[UUID: 901]"));
        QVERIFY(pages[0].contains(QStringLiteral("Explanation: Because of q1.")));
        // The key's page is part of the set's count, which makes two pages for each set although
        // the PDF has four.
        QCOMPARE(lines(pages[0]).last(), QStringLiteral("Page 1 of 2"));
        QCOMPARE(lines(pages[1]).mid(0, 2), QStringList({QStringLiteral("Answer Key"), QStringLiteral("Set A")}));
        QCOMPARE(lines(pages[1]).last(), QStringLiteral("Page 2 of 2"));
        QCOMPARE(lines(pages[2]).value(1), QStringLiteral("Set B"));
        QCOMPARE(lines(pages[3]).mid(0, 2), QStringList({QStringLiteral("Answer Key"), QStringLiteral("Set B")}));
        QCOMPARE(lines(pages[3]).last(), QStringLiteral("Page 2 of 2"));
    }

    void aSingleSetHasNoSetLetter()
    {
        SeededRandom random(5);
        Reader reader;
        const QStringList pages =
            reader.pages(render(paperSets(shortQuestions(2), 1, random), {1, PaperCopy::Teacher, false}).first());
        QCOMPARE(pages.size(), 2);
        // The subject stands directly under the title, in the place where a paper of several sets
        // has its letter.
        QCOMPARE(lines(pages[0]).value(1), QStringLiteral("Social Science"));
        QCOMPARE(lines(pages[0]).last(), QStringLiteral("Page 1 of 2"));
    }

    // A question and its options never break across pages when they fit on one; the Part's own
    // paper, which does not keep them together, breaks some of the same questions.
    void noQuestionBlockIsSplit_data()
    {
        QTest::addColumn<bool>("student");
        QTest::newRow("teacher copy") << false;
        QTest::newRow("student copy") << true;
    }

    void noQuestionBlockIsSplit()
    {
        QFETCH(bool, student);
        QList<PaperQuestion> base = shortQuestions(45);
        // Lengthens every third question by a varying amount: the index modulo 4, plus 1, gives 1,
        // 4, 3 and 2 repeats for the indices 0, 3, 6 and 9, and then starts over. Blocks of equal
        // height might happen to end just at the foot of a page.
        for (qsizetype n = 0; n < base.size(); n += 3) {
            // Some questions wrap over several lines, so the blocks differ in height.
            base[n].text += QStringLiteral(" and a longer part that wraps onto the next line of the page").repeated(int(n % 4) + 1);
        }
        // The questions whose first line and last option ("damson") are on different pages.
        auto split = [](const QStringList &pages, int questions) {
            QStringList broken;
            for (int n = 1; n <= questions; ++n) {
                int questionPage = -1, lastOptionPage = -1;
                for (int p = 0; p < pages.size(); ++p) {
                    // The dot after the number keeps Q1 from matching Q11, and also from matching
                    // the "Q1:" cells of the answer key. The line start is spelled out as (^|\n)
                    // because the pattern runs without the multiline option.
                    if (pages[p].contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*Q%1\\. ").arg(n)))) {
                        questionPage = p;
                    }
                    if (pages[p].contains(QRegularExpression(QStringLiteral("\\bq%1damson\\b").arg(n)))) {
                        lastOptionPage = p;
                    }
                }
                // A question found on no page counts as broken. Without the first test, a question
                // and an option that are both absent would have the same page, -1, and pass.
                if (questionPage < 0 || questionPage != lastOptionPage) {
                    broken << QString::number(n);
                }
            }
            return broken;
        };
        Reader reader;
        const QStringList pages = reader.pages(render({base}, {1, student ? PaperCopy::Student : PaperCopy::Teacher, true}).first());
        QVERIFY(pages.size() >= 4);
        QCOMPARE(split(pages, int(base.size())), QStringList());

        // The control: the plain paper must part some of these same questions. If it parted none,
        // the check above would pass even for a renderer that does nothing to keep a question
        // together.
        QuestionPaperResult plain = renderQuestionPaper(details(), base, fonts());
        QVERIFY(plain.ok());
        QVERIFY2(!split(reader.pages(plain.pdf), int(base.size())).isEmpty(),
                 "the fixture no longer puts a question at a page break");
    }

    void aQuestionTallerThanAPageStillPrintsWhole()
    {
        QList<PaperQuestion> base = shortQuestions(2);
        // The sentence has 40 characters, so 260 of them make 10,400, more than a page holds.
        // Keeping the block whole is impossible here, and the renderer has to let it run over
        // instead of dropping text or trying new pages forever.
        base[1].text = QStringLiteral("A very long question text that goes on. ").repeated(260);
        Reader reader;
        const QStringList pages = reader.pages(render({base}, {1, PaperCopy::Student, true}).first());
        QVERIFY(pages.size() >= 3);
        // printedBody takes out the page feet, so the long text joins up again across the page
        // breaks and can be found in one piece.
        QVERIFY(printedBody(pages).contains(expectedBody(base, false)));
    }

    // Every set's Punjabi and Hindi text comes back out exactly as it went in, in the set's order.
    void everySetsTextComesBackOut_data()
    {
        QTest::addColumn<bool>("student");
        QTest::newRow("teacher copy") << false;
        QTest::newRow("student copy") << true;
    }

    void everySetsTextComesBackOut()
    {
        QFETCH(bool, student);
        SeededRandom random(9);
        const QList<QList<PaperQuestion>> sets = paperSets(trilingualQuestions(), 3, random);
        Reader reader;
        const QList<QByteArray> pdfs = render(sets, {3, student ? PaperCopy::Student : PaperCopy::Teacher, false});
        QCOMPARE(pdfs.size(), 3);
        for (qsizetype s = 0; s < sets.size(); ++s) {
            const QString body = printedBody(reader.pages(pdfs[s]));
            // The expected text is built from the set itself, after its shuffle, so the order of
            // questions and options is checked along with the letters. Explanations are expected
            // on the teacher copy alone.
            QVERIFY2(body.contains(expectedBody(sets[s], !student)), qPrintable(body));
            // These words are looked up as written here, without going through withoutSpace. If
            // that helper changed letters on both sides of the comparison above, the change would
            // cancel out there but show here.
            for (const QString &word : {QStringLiteral("क़ुतुब"), QStringLiteral("ਸ਼ਹਿਰ"), QStringLiteral("श्रेष्ठ"),
                                        QStringLiteral("ਪ੍ਰਸ਼ਨ"), QStringLiteral("ਚੰਡੀਗੜ੍ਹ")}) {
                QVERIFY2(body.contains(word), qPrintable(word));
            }
        }
    }

    // ---- Print codes ----

    void printCodesReadBackAsTyped_data()
    {
        QTest::addColumn<int>("sets");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("text");
        QTest::newRow("smallest") << 1 << 0u << 0 << "0000-0000";
        // The eight characters hold 40 bits, five each: three for the set count less one, then 21
        // for the seed and 16 for the check. Here 8 is 01000, whose first three bits, 010, are 2,
        // meaning three sets. The seed 12345 and the check 0xBEEF follow.
        QTest::newRow("three sets") << 3 << 12345u << 0xBEEF << "80R3-KFQF";
        // Q is 10111: its first three bits, 101, are 5 for six sets, and the remaining bits of the
        // code are all ones, the largest seed and the largest check.
        QTest::newRow("largest") << 6 << (PrintCode::kSeedLimit - 1) << 0xFFFF << "QZZZ-ZZZZ";
        QTest::newRow("ones and zeros") << 1 << 0x10421u << 0x0421 << "0422-2111";
    }

    void printCodesReadBackAsTyped()
    {
        QFETCH(int, sets);
        QFETCH(quint32, seed);
        QFETCH(int, check);
        QFETCH(QString, text);
        const PrintCode code{sets, seed, quint16(check)};
        QCOMPARE(code.text(), text);
        QString plain = text;
        plain.remove(u'-');
        QString misread = plain.toLower();
        misread.replace(u'0', u'o').replace(u'1', u'l');
        // Split after the third character rather than where the dash belongs, with a blank in
        // front and a tab behind, so the separators may stand anywhere.
        const QString spaced = QStringLiteral(" %1 %2\t").arg(plain.left(3), plain.mid(3));
        for (const QString &typed : {text, plain, plain.toLower(), misread, misread.toUpper().replace(u'L', u'I'),
                                     spaced, text.left(4) + QChar(0x2013) + text.mid(5)}) {
            const PrintCodeReading read = readPrintCode(typed);
            QVERIFY2(read.code.has_value(), qPrintable(typed + QStringLiteral(": ") + read.error));
            QCOMPARE(*read.code, code);
        }
    }

    void badPrintCodesAreSaidWhy_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("words");
        const QString empty = QStringLiteral("Type the print code from the header of a set.");
        const QString notInCode = QStringLiteral("\u201C%1\u201D cannot be in a print code: it has only digits and the "
                                                 "letters A to Z without U.");
        QTest::newRow("nothing") << "" << empty;
        // Separators are dropped before the characters are counted, so this is treated like an
        // empty field and not as a code that is too short.
        QTest::newRow("only separators") << " - " << empty;
        QTest::newRow("too short") << "80R3-KFQ" << "A print code has 8 characters; this one has 7.";
        // Two dashes and nine characters: the message counts the characters alone.
        QTest::newRow("too long") << "80R3-KFQF-0" << "A print code has 8 characters; this one has 9.";
        QTest::newRow("U") << "80R3-KFQU" << notInCode.arg(QChar(u'U'));
        QTest::newRow("punctuation") << "80R3.KFQF" << notInCode.arg(QChar(u'.'));
        QTest::newRow("a letter of another script") << "80R3-KFQਅ" << notInCode.arg(QChar(0x0A05));
        // The length and the characters are fine, but R is 11000, and its first three bits, 110,
        // are 6, which would mean seven sets. The reader refuses it because a print has at most
        // six.
        QTest::newRow("seven sets") << "R000-0000" << "This is not a print code. Check it against the header of a set.";
    }

    void badPrintCodesAreSaidWhy()
    {
        QFETCH(QString, typed);
        QFETCH(QString, words);
        const PrintCodeReading read = readPrintCode(typed);
        QVERIFY(!read.code);
        QCOMPARE(read.error, words);
    }

    // The sets of a code come from this sequence: a change to it would give a teacher other sets
    // for a code printed before.
    void theStableSequenceNeverChanges()
    {
        StableRandom random(1);
        QList<int> drawn;
        for (int i = 0; i < 5; ++i) {
            drawn << random.bounded(1000);
        }
        // The numbers are pinned, not derived: a difference here means that codes already on paper
        // would lead to other sets.
        QCOMPARE(drawn, (QList<int>{465, 519, 590, 235, 761}));
    }

    void setsComeFromTheQuestionsOrderedById()
    {
        const json records = sixRecords();
        const std::optional<QList<PaperQuestion>> byId = questionsForPrint(records);
        QVERIFY(byId);
        // Ids that are numbers come first, by their value, and the text ids follow. The server
        // sent 14 first.
        QCOMPARE(ids(*byId), (QStringList{"3", "8", "14", "27", "a1", "b7"}));
        // Options as the server sends them, the key following them.
        QCOMPARE(byId->first().options, (QStringList{"r1 option 0", "r1 option 1", "r1 option 2", "r1 option 3"}));
        // Id 3 is the record with index 1, whose correct option is (1 + 1) % 4 = 2, the third,
        // hence C.
        QCOMPARE(byId->first().answerLetter, QStringLiteral("C"));

        // The server's order of the questions plays no part.
        QCOMPARE(*questionsForPrint(reversed(records)), *byId);
        // Both runs use the same count and seed and differ just in the order the server sent the
        // questions, so equal sets show that a code does not depend on that order.
        const QList<QList<PaperQuestion>> sets = setsOfPrint(*byId, 4, 99);
        QCOMPARE(setsOfPrint(*questionsForPrint(reversed(records)), 4, 99), sets);
        // Set A is in id order with its options shuffled by the seed; the first sets do not depend
        // on how many follow; another seed gives other sets.
        QCOMPARE(ids(sets[0]), ids(*byId));
        QVERIFY(sets[0] != *byId);
        // Six sets from the same seed start with the same four, so drawing further sets does not
        // disturb those already drawn.
        QCOMPARE(setsOfPrint(*byId, 6, 99).mid(0, 4), sets);
        QVERIFY(setsOfPrint(*byId, 4, 100) != sets);
        // Every set's key still names the correct text.
        for (const QList<PaperQuestion> &set : sets) {
            for (const PaperQuestion &q : set) {
                // A question's place differs from set to set, so it is looked up by id before the
                // text under its letter is compared with the one in the id-ordered list.
                const qsizetype n = ids(*byId).indexOf(q.id);
                QCOMPARE(q.options.value(q.answerLetter.front().unicode() - u'A'),
                         byId->at(n).options.value(byId->at(n).answerLetter.front().unicode() - u'A'));
            }
        }
    }

    void theCheckSeesAChangedQuiz_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("matches");
        QTest::newRow("nothing") << "nothing" << true;
        QTest::newRow("questions sent in another order") << "reorder" << true;
        // The text of a question is not part of the check, so a teacher may correct its wording
        // and still reprint.
        QTest::newRow("a question's text edited") << "text" << true;
        QTest::newRow("an option edited") << "option" << false;
        QTest::newRow("the correct option moved") << "correct" << false;
        // The order of the options counts even though the right answer is the same, because the
        // shuffle starts from it: another starting order would give other printed letters.
        QTest::newRow("options sent in another order") << "options" << false;
        QTest::newRow("a question added") << "add" << false;
        QTest::newRow("a question removed") << "remove" << false;
        QTest::newRow("an id changed") << "id" << false;
    }

    void theCheckSeesAChangedQuiz()
    {
        QFETCH(QString, change);
        QFETCH(bool, matches);
        const PrintCode code = PrintCode::of(*questionsForPrint(sixRecords()), 3, 4242);
        json now = sixRecords();
        // A reference to the record with id b7, whose correct option is (2 + 1) % 4 = 3. Adding or
        // removing a record can move the others in memory, so the branches that do so go through
        // now and leave this reference alone.
        json &options = now[2]["options"];
        if (change == QLatin1String("reorder")) {
            std::swap(now[0], now[4]);
        } else if (change == QLatin1String("text")) {
            now[2]["question_text"] = "A clearer question?";
        } else if (change == QLatin1String("option")) {
            options[1]["text"] = "r2 option 1, mended";
        } else if (change == QLatin1String("correct")) {
            options[3]["is_correct"] = false;
            options[0]["is_correct"] = true;
        } else if (change == QLatin1String("options")) {
            // The correct option stays at index 3 and keeps its letter, so what is tested is the
            // order of the others.
            std::swap(options[0], options[2]);
        } else if (change == QLatin1String("add")) {
            now.push_back(sixRecords()[0]);
            now.back()["question_id"] = 99;
        } else if (change == QLatin1String("remove")) {
            now.erase(now.begin() + 1);
        } else if (change == QLatin1String("id")) {
            // 28 sorts into the same place as 27, between 14 and a1, so the order stays the same
            // and the id itself must make the difference.
            now[3]["question_id"] = 28;
        }
        const std::optional<QList<PaperQuestion>> byId = questionsForPrint(now);
        QVERIFY(byId);
        QCOMPARE(code.matches(*byId), matches);
        // Done for the unchanged quiz alone, where the right code is known to match. Each of the 8
        // characters is replaced by the 31 others, 248 codes in all.
        if (change == QLatin1String("nothing")) {
            // Every code one character away is refused, as malformed or as not this print's.
            const QString text = code.text();
            for (qsizetype at = 0; at < text.size(); ++at) {
                if (text[at] == u'-') {
                    continue;
                }
                for (const QChar other : QStringLiteral("0123456789ABCDEFGHJKMNPQRSTVWXYZ")) {
                    if (other == text[at]) {
                        continue;
                    }
                    QString typo = text;
                    typo[at] = other;
                    const PrintCodeReading read = readPrintCode(typo);
                    // Some typos give a set count above six and are refused while reading. Others
                    // change just the seed or the count and leave the check as it was; for those
                    // to fail, the check has to depend on the seed and the count as well as on the
                    // questions.
                    QVERIFY2(!read.code || !read.code->matches(*byId), qPrintable(typo));
                }
            }
        }
    }

    // The keys file of a student print, read back, gives each set the letters its own printed
    // options give; every set and the keys carry the same code.
    void theKeysMatchTheirStudentSets()
    {
        const std::optional<QList<PaperQuestion>> byId = questionsForPrint(sixRecords());
        const PaperPrintOptions options{3, PaperCopy::Student, true};
        const PaperSetsJob job{details(), setsOfPrint(*byId, 3, 777), options, PrintCode::of(*byId, 3, 777).text(),
                               true, true};
        // The papers and the keys are rendered in separate calls from the same job.sets and the
        // same code, so a difference found below comes from the rendering and not from a second
        // shuffle.
        const PaperSetsResult sets = renderPaperSets(details(), job.sets, options, fonts(), job.code);
        QVERIFY(sets.ok());
        const QuestionPaperResult keys = renderSetKeys(details(), job.sets, job.code, fonts());
        QVERIFY(keys.ok());
        Reader reader;
        const QStringList setPages = reader.pages(sets.pdfs.first());
        // As laid out: a set's key rows under its letter.
        const QStringList keyPages = reader.pages(keys.pdf, true);

        QSet<QString> correct;
        for (const PaperQuestion &q : *byId) {
            // Option texts such as "r1 option 2" occur once in the quiz, so a set of texts is
            // enough to recognise a correct option without knowing its question.
            correct.insert(q.options.value(q.answerLetter.front().unicode() - u'A'));
        }
        const QList<QStringList> printedLetters = lettersOfStudentSets(setPages, correct);
        const QList<std::pair<QString, QStringList>> printedKeys = readKeys(keyPages);
        QCOMPARE(printedLetters.size(), 3);
        QCOMPARE(printedKeys.size(), 3);
        for (int s = 0; s < 3; ++s) {
            QCOMPARE(printedKeys[s].first, QStringLiteral("Set ") + paperSetLetter(s));
            // Key letter number i belongs to the question printed in place i of that set, which is
            // why both lists are kept in printed order.
            QCOMPARE(printedKeys[s].second, printedLetters[s]);
            // One letter for each of the six questions; two empty lists would also have been equal
            // above.
            QCOMPARE(printedKeys[s].second.size(), 6);
        }
        // If all sets had the same letters, a keys file that repeated one set three times would
        // pass the comparison.
        QVERIFY(printedLetters[0] != printedLetters[1] || printedLetters[1] != printedLetters[2]);
        QCOMPARE(lines(keyPages.first()).mid(0, 4),
                 (QStringList{"Answer Keys", "Social Science", "Class: Class 9 B", "Print code: " + job.code}));
        QCOMPARE(codeOn(keyPages), job.code);
        // Each set's header carries the code under its letter.
        for (const QString &page : setPages) {
            const QStringList printed = lines(page);
            // The title stands on the first page of a set, so its other pages give -1 and are
            // skipped. The letter is one line below the title and the code two.
            if (const qsizetype title = printed.indexOf(QStringLiteral("Quiz Questions")); title >= 0) {
                QCOMPARE(printed.value(title + 2), "Print code: " + job.code);
            }
        }
        // Both places take the same number, so a keys file of one page must end in "Page 1 of 1".
        QCOMPARE(lines(keyPages.last()).last(), QStringLiteral("Page %1 of %1").arg(keyPages.size()));
    }

    // An explanation never opens a page alone: it is on the page of its question whenever the
    // question, its options and it fit on one. The plain paper's flow, which does not keep them,
    // parts some of them.
    void anExplanationStaysWithItsQuestion()
    {
        QList<PaperQuestion> base = shortQuestions(45);
        for (qsizetype n = 0; n < base.size(); ++n) {
            // The filler is repeated 1, 5, 9, 13 or 17 times as n runs through five questions,
            // which gives blocks of very different heights. The comma after the number keeps the
            // search for q1 from finding q11.
            base[n].explanation = QStringLiteral("Because of q%1, ").arg(n + 1) +
                                  QStringLiteral("a reason that goes on for a while. ").repeated(int(n % 5) * 4 + 1);
        }
        auto apart = [](const QStringList &pages, int questions) {
            QStringList parted;
            for (int n = 1; n <= questions; ++n) {
                int questionPage = -1, explanationPage = -1;
                for (int p = 0; p < pages.size(); ++p) {
                    if (pages[p].contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*Q%1\\. ").arg(n)))) {
                        questionPage = p;
                    }
                    if (pages[p].contains(QStringLiteral("Because of q%1,").arg(n))) {
                        explanationPage = p;
                    }
                }
                // As with the split check for options, a question that was not found counts as
                // parted, so two absent pages do not pass as equal.
                if (questionPage < 0 || questionPage != explanationPage) {
                    parted << QString::number(n);
                }
            }
            return parted;
        };
        Reader reader;
        const QStringList pages = reader.pages(render({base}, {1, PaperCopy::Teacher, true}).first());
        QVERIFY(pages.size() >= 5);
        QCOMPARE(apart(pages, int(base.size())), QStringList());
        for (const QString &page : pages) {
            QVERIFY2(!lines(page).first().startsWith(QStringLiteral("Explanation:")), qPrintable(page));
        }

        // The control again: the plain paper has to part at least one explanation from its
        // question, or the passing result above would say nothing about the sets' layout.
        QuestionPaperResult plain = renderQuestionPaper(details(), base, fonts());
        QVERIFY(plain.ok());
        QVERIFY2(!apart(reader.pages(plain.pdf), int(base.size())).isEmpty(),
                 "the fixture no longer puts an explanation at a page break");
    }

    // ---- Files ----

    void fileNames_data()
    {
        QTest::addColumn<int>("sets");
        QTest::addColumn<bool>("oneFile");
        QTest::addColumn<QStringList>("names");
        // Blanks in the subject and class become underscores, and the time has dashes where a
        // colon would not be allowed in file names on some systems.
        const QString stem = QStringLiteral("Quiz_Social_Science_Class_9_B_");
        const QString time = QStringLiteral("2025-03-02T14-05-09.pdf");
        QTest::newRow("one set is the paper's own name") << 1 << true << QStringList{stem + time};
        // With a single set both choices come to one file, so the name has no set letter either
        // way.
        QTest::newRow("one set, file per set") << 1 << false << QStringList{stem + time};
        QTest::newRow("three sets in one") << 3 << true << QStringList{stem + "Sets_A-C_" + time};
        QTest::newRow("six sets in one") << 6 << true << QStringList{stem + "Sets_A-F_" + time};
        QTest::newRow("two files") << 2 << false << QStringList{stem + "Set_A_" + time, stem + "Set_B_" + time};
    }

    void fileNames()
    {
        QFETCH(int, sets);
        QFETCH(bool, oneFile);
        QFETCH(QStringList, names);
        QCOMPARE(paperSetFileNames(QStringLiteral("Social Science"), QStringLiteral("Class 9 B"), kNow,
                                   {sets, PaperCopy::Student, oneFile}),
                 names);
    }

    void keysFileNames_data()
    {
        QTest::addColumn<int>("sets");
        QTest::addColumn<QString>("name");
        const QString stem = QStringLiteral("Quiz_Social_Science_Class_9_B_");
        // The keys name their set even when there is just one, although the paper itself then has
        // no letter in its name.
        QTest::newRow("one set") << 1 << stem + "Set_A_Keys_2025-03-02T14-05-09.pdf";
        QTest::newRow("three sets") << 3 << stem + "Sets_A-C_Keys_2025-03-02T14-05-09.pdf";
        QTest::newRow("six sets") << 6 << stem + "Sets_A-F_Keys_2025-03-02T14-05-09.pdf";
    }

    void keysFileNames()
    {
        QFETCH(int, sets);
        QFETCH(QString, name);
        QCOMPARE(paperSetKeysFileName(QStringLiteral("Social Science"), QStringLiteral("Class 9 B"), kNow, sets), name);
        // The pair is two characters of three bytes each, so 200 of them take 1,200 bytes. The
        // limit is in bytes, and a count of characters would come out at a third of that. The
        // leading dots and slash try to climb out of the folder.
        const QString subject = QStringLiteral("../") + QString::fromUtf8("\u0A38\u0A3C").repeated(200);
        const QString unsafe = paperSetKeysFileName(subject, QStringLiteral("Class /etc A"), kNow, sets);
        QVERIFY2(unsafe.toUtf8().size() <= kMaxFileNameBytes, qPrintable(unsafe));
        QVERIFY(!unsafe.contains(u'/') && !unsafe.contains(QStringLiteral("..")));
        // Whatever is cut from a long name must come from the front part. From "_Set" on, for
        // example "_Sets_A-C_Keys_2025-03-02T14-05-09.pdf", the name has to stay whole, and the
        // search text fits both "_Set_A" and "_Sets_".
        QVERIFY(unsafe.endsWith(name.mid(name.indexOf(QStringLiteral("_Set")))));
    }

    void longAndUnsafeNamesStayInTheFolder()
    {
        const QString subject = QStringLiteral("../") + QString::fromUtf8("\u0A38\u0A3C").repeated(200);
        for (const QString &name : paperSetFileNames(subject, QStringLiteral("Class /etc A"), kNow,
                                                     {6, PaperCopy::Teacher, false})) {
            QVERIFY2(name.toUtf8().size() <= kMaxFileNameBytes, qPrintable(name));
            QVERIFY(!name.contains(u'/') && !name.contains(QStringLiteral("..")));
            // The letter must survive the shortening, because it is what keeps the six files of
            // one print from having the same name.
            QVERIFY(name.contains(QStringLiteral("_Set_")));
            QVERIFY(name.endsWith(QStringLiteral("_2025-03-02T14-05-09.pdf")));
        }
    }

    void savingWritesEveryFile()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("papers/march")); // made on the way
        const PaperPrintOptions options{3, PaperCopy::Student, false};
        const SavedFiles saved =
            savePaperSets(jobOf(shortQuestions(4), options, 42), UnicodeFonts::assetFiles(), folder, kNow).result();
        QVERIFY2(saved.error.isEmpty(), qPrintable(saved.error));
        // The three sets, then the keys of the same sets.
        const QStringList names =
            paperSetFileNames(details().subjectName, details().className, kNow, options)
            << QStringLiteral("Quiz_Social_Science_Class_9_B_Sets_A-C_Keys_2025-03-02T14-05-09.pdf");
        // The expected names are already in name order, as "Set_" sorts before "Sets_". Since the
        // whole folder is compared, a temporary file left behind would also fail this.
        QCOMPARE(entriesIn(folder), names);
        QCOMPARE(saved.paths.size(), 4);
        for (qsizetype i = 0; i < names.size(); ++i) {
            QCOMPARE(saved.paths[i], QDir(folder).filePath(names[i]));
            // The fourth file holds the keys of all three sets, so it is left out of this check.
            if (i < 3) {
                QVERIFY(lines(Reader::pagesOfFile(saved.paths[i]).first()).contains(QStringLiteral("Set ") + paperSetLetter(int(i))));
            }
        }
        // The same seed gives the same sets.
        QTemporaryDir again;
        const SavedFiles second =
            savePaperSets(jobOf(shortQuestions(4), options, 42), UnicodeFonts::assetFiles(), again.path(), kNow)
                .result();
        // Read back as text and compared for set B, whose order comes from the seed.
        QCOMPARE(Reader::pagesOfFile(second.paths[1]), Reader::pagesOfFile(saved.paths[1]));
        // Documents, readable as any other the teacher saves: the user's umask, not a private mode.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        for (const QString &path : saved.paths) {
            struct stat info{};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
            // The umask can be read just by setting it, so it is set and restored at once above.
            // With a umask of 022 the expected mode is 0666 & ~022 = 0644.
            QCOMPARE(info.st_mode & 0777, 0666 & ~mask);
        }
    }

    // A failure part way leaves none of the files, and no temporary one; a paper of the same name
    // saved before stays as it was.
    void allOrNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("the disk fills up") << "full";
        QTest::newRow("the folder is a file") << "vanished";
        QTest::newRow("the second name is taken by a folder") << "taken";
        QTest::newRow("no fonts") << "fonts";
    }

    void allOrNothing()
    {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("papers"));
        QVERIFY(QDir().mkpath(folder));
        const PaperPrintOptions options{3, PaperCopy::Teacher, false};
        const QStringList names = paperSetFileNames(details().subjectName, details().className, kNow, options);
        // Has the very name that set A is about to get. A save that put its files in place one by
        // one would already have replaced it by the time a later set failed.
        QFile earlier(QDir(folder).filePath(names[0]));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier paper");
        earlier.close();
        QMap<QString, QString> fontFiles = UnicodeFonts::assetFiles();
        QString into = folder;
        if (fault == QLatin1String("vanished")) {
            // The path leads through an ordinary file, so the folder cannot be made.
            into = QDir(folder).filePath(names[0]) + QStringLiteral("/inside");
        } else if (fault == QLatin1String("taken")) {
            // A folder with something in it stands where set B's file should go. Set A comes
            // before it in the order of the names, so the save must be able to take back or hold
            // back what it had ready.
            QVERIFY(QDir(folder).mkpath(names[1] + QStringLiteral("/x")));
        } else if (fault == QLatin1String("fonts")) {
            fontFiles[QStringLiteral("devanagari")] = QStringLiteral("/nonexistent.ttf");
        }
        SavedFiles saved;
        {
            // The limit is held in an optional so that it applies to this one case. It ends with
            // the block, before the test goes on, and result() is taken inside the block so that
            // the save is over by then.
            std::optional<FileSizeLimit> full;
            if (fault == QLatin1String("full")) {
                full.emplace(6000); // room for less than the three sets
            }
            saved = savePaperSets(jobOf(shortQuestions(12), options, 1), fontFiles, into, kNow).result();
        }
        QVERIFY(saved.paths.isEmpty());
        QVERIFY(!saved.error.isEmpty());
        QStringList left = entriesIn(folder);
        if (fault == QLatin1String("taken")) {
            // The folder the test itself put there is taken off the list, so that the same
            // comparison works for all four faults.
            QVERIFY(left.removeOne(names[1]));
        }
        QCOMPARE(left, QStringList{names[0]});
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("an earlier paper"));
    }

    // ---- The print flow of the quiz list ----

    void theStoredChoiceIsReadStrictly_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("sets");
        QTest::addColumn<bool>("student");
        QTest::addColumn<bool>("oneFile");
        QTest::newRow("valid") << QVariant(R"({"sets":3,"copy":"student","one_file":false})") << 3 << true << false;
        QTest::newRow("valid teacher") << QVariant(R"({"sets":6,"copy":"teacher","one_file":true})") << 6 << false << true;
        QTest::newRow("nothing stored") << QVariant() << 1 << false << true;
        QTest::newRow("not JSON") << QVariant("3,student") << 1 << false << true;
        // One bad field throws away the whole choice: copy and one_file are valid here, yet the
        // result is the default of one set, teacher copy, in one file. Nothing is mended field by
        // field.
        QTest::newRow("no sets") << QVariant(R"({"sets":0,"copy":"student","one_file":false})") << 1 << false << true;
        QTest::newRow("too many sets") << QVariant(R"({"sets":7,"copy":"student","one_file":false})") << 1 << false << true;
        QTest::newRow("sets as text") << QVariant(R"({"sets":"3","copy":"student","one_file":false})") << 1 << false << true;
        // The types must fit exactly: 2.5 is not rounded to a number of sets, just as "3" is not
        // converted in the row above.
        QTest::newRow("fractional sets") << QVariant(R"({"sets":2.5,"copy":"student","one_file":false})") << 1 << false << true;
        QTest::newRow("unknown copy") << QVariant(R"({"sets":3,"copy":"pupil","one_file":false})") << 1 << false << true;
        QTest::newRow("one_file as text") << QVariant(R"({"sets":3,"copy":"student","one_file":"no"})") << 1 << false << true;
        QTest::newRow("a key missing") << QVariant(R"({"sets":3,"copy":"student"})") << 1 << false << true;
        QTest::newRow("a key too many") << QVariant(R"({"sets":3,"copy":"student","one_file":false,"x":1})") << 1 << false << true;
        QTest::newRow("a list") << QVariant(R"([3,"student",false])") << 1 << false << true;
        QTest::newRow("a number") << QVariant(3) << 1 << false << true;
    }

    void theStoredChoiceIsReadStrictly()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, sets);
        QFETCH(bool, student);
        QFETCH(bool, oneFile);
        const PaperPrintOptions read = QuizPrintForm::readChoice(stored);
        QCOMPARE(read, (PaperPrintOptions{sets, student ? PaperCopy::Student : PaperCopy::Teacher, oneFile}));
        // And what is written reads back the same.
        QCOMPARE(QuizPrintForm::readChoice(QuizPrintForm::choiceText(read)), read);
    }

    void theDialogRemembersTheChoiceAndPrints()
    {
        QTemporaryDir dir;
        FakeFolderPicker picker;
        picker.folder = dir.filePath(QStringLiteral("sets"));
        auto list = listOf(json::array({quizRecord()}), &picker);
        // Stored before the dialog opens, to show that an unreadable choice leads to the defaults.
        // It serves a second time below, where it must still be there after Cancel.
        PreferenceStore::settings().setValue(QLatin1String(QuizPrintForm::kChoiceKey), "garbage");

        list->openPrintDialog(0, 0);
        QVERIFY(list->printForm()->dialogOpen());
        QCOMPARE(list->printForm()->quizText(), QStringLiteral("Social Science, Class 9 B, quiz 2201"));
        QCOMPARE(list->printForm()->choice(), PaperPrintOptions{});
        // One set is one file in any case, so the choice between one file and several is off until
        // there are at least two sets.
        QVERIFY(!list->printForm()->fileChoiceEnabled());
        QCOMPARE(list->printForm()->summary(), QStringLiteral("1 set (A), teacher copy, in one PDF."));
        list->printForm()->setSets(9);
        QCOMPARE(list->printForm()->sets(), 6);
        list->printForm()->setSets(3);
        list->printForm()->setStudentCopy(true);
        QVERIFY(list->printForm()->fileChoiceEnabled());
        QCOMPARE(list->printForm()->summary(), QStringLiteral("3 sets (A–C), student copy, in one PDF."));
        // Cancelled: nothing is asked, nothing remembered.
        list->printForm()->cancel();
        QVERIFY(!list->printForm()->dialogOpen());
        QVERIFY(picker.titles.isEmpty());
        // The old value is untouched, so neither opening the dialog nor cancelling it writes
        // anything.
        QCOMPARE(PreferenceStore::settings().value(QLatin1String(QuizPrintForm::kChoiceKey)).toString(),
                 QStringLiteral("garbage"));

        server->enqueue("GET", "/teacher/quiz/2201/details", {200, kDetails});
        list->openPrintDialog(0, 0);
        list->printForm()->setSets(3);
        list->printForm()->setStudentCopy(true);
        list->printForm()->confirm();
        QVERIFY(!list->printForm()->dialogOpen());
        // The print is already under way when confirm returns, before the event loop has run,
        // which is what the busy state tells the rest of the page.
        QVERIFY(list->isDownloading());
        // confirm hands back nothing to wait on, so the test runs the event loop until the list is
        // no longer busy, for at most 20 seconds.
        QVERIFY(QTest::qWaitFor([&] { return !list->isDownloading(); }, 20000));
        const QString name = QStringLiteral("Quiz_Social_Science_Class_9_B_Sets_A-C_2025-03-02T14-05-09.pdf");
        // Student copies come with the keys of the same sets.
        const QString keys = QStringLiteral("Quiz_Social_Science_Class_9_B_Sets_A-C_Keys_2025-03-02T14-05-09.pdf");
        QCOMPARE(picker.titles, QStringList{QuizPaperExport::kFolderPickerTitle});
        QCOMPARE(entriesIn(*picker.folder), (QStringList{name, keys}));
        QCOMPARE(shownNotifications(),
                 QStringList{"PDF Downloaded | Quiz PDFs saved successfully: " + name + ", " + keys});
        QCOMPARE(picker.startFolder(), QDir(*picker.folder).absolutePath());
        const QStringList pages = Reader::pagesOfFile(QDir(*picker.folder).filePath(name));
        const QString printed = pages.join(u'\n');
        QVERIFY(printed.contains(QStringLiteral("Set C")) && !printed.contains(QStringLiteral("Answer Key")));
        QVERIFY(printed.contains(QStringLiteral("ਚੰਡੀਗੜ੍ਹ")));
        const QStringList keyPages = Reader::pagesOfFile(QDir(*picker.folder).filePath(keys), true);
        QVERIFY(!codeOn(pages).isEmpty());
        // The papers and the keys are separate files, and the shared code is what shows that they
        // belong together.
        QCOMPARE(codeOn(keyPages), codeOn(pages));
        QCOMPARE(readKeys(keyPages).size(), 3);

        // The next dialog starts from this choice.
        list->openPrintDialog(0, 0);
        QCOMPARE(list->printForm()->choice(), (PaperPrintOptions{3, PaperCopy::Student, true}));
        list->printForm()->cancel();
    }

    void printingOneFilePerSet()
    {
        QTemporaryDir dir;
        FakeFolderPicker picker;
        picker.folder = dir.path();
        auto list = listOf(json::array({quizRecord()}), &picker);
        server->enqueue("GET", "/teacher/quiz/2201/details", {200, kDetails});
        // Calls the print directly and not through the dialog. The folder holds exactly the two
        // sets afterwards: a teacher copy has its key inside, so no keys file is written.
        QCoro::waitFor(list->handlePrintSets(0, 0, {2, PaperCopy::Teacher, false}));
        const QStringList names{QStringLiteral("Quiz_Social_Science_Class_9_B_Set_A_2025-03-02T14-05-09.pdf"),
                                QStringLiteral("Quiz_Social_Science_Class_9_B_Set_B_2025-03-02T14-05-09.pdf")};
        QCOMPARE(entriesIn(dir.path()), names);
        QCOMPARE(shownNotifications(),
                 QStringList{"PDF Downloaded | Quiz PDFs saved successfully: " + names.join(QStringLiteral(", "))});
    }

    void printEndings_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shown");
        const QString failed = QStringLiteral("PDF Generation Failed | Failed to generate PDF. Please try again.");
        QTest::newRow("folder cancelled") << true << 200 << QString() << "Cancelled | PDF download cancelled";
        QTest::newRow("403 on the details") << false << 403 << R"({"success":false,"message":"No"})" << failed;
        QTest::newRow("success false") << false << 200 << R"({"success":false,"message":"Archived"})" << failed;
        // The request succeeds but the text of the question is a number. The teacher sees the same
        // words as for a refusal, and the server's own message is not shown in the other rows
        // either.
        QTest::newRow("questions of the wrong shape")
            << false << 200 << R"({"success":true,"data":{"questions":[{"question_text":7}]}})" << failed;
    }

    void printEndings()
    {
        QFETCH(bool, cancel);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        FakeFolderPicker picker;
        // A picker without a folder stands for a cancelled dialog. No reply is queued for that
        // row, as none should be asked for.
        if (!cancel) {
            picker.folder = dir.path();
            server->enqueue("GET", "/teacher/quiz/2201/details", {status, body.toStdString()});
        }
        auto list = listOf(json::array({quizRecord()}), &picker);
        // Drops the requests made while loading the list, so the count at the end covers the print
        // alone.
        server->clearRequests();
        QCoro::waitFor(list->handlePrintSets(0, 0, {3, PaperCopy::Student, true}));
        QVERIFY(!list->isDownloading());
        QCOMPARE(shownNotifications(), QStringList{shown});
        QCOMPARE(entriesIn(dir.path()), QStringList());
        // No request at all after a cancel: the folder is asked for before the questions are
        // loaded.
        QCOMPARE(server->requests().size(), cancel ? 0u : 1u);
    }

    // A code printed on a set gives the same pages again, even once the server sends the questions
    // in another order: the teacher copy of that print, or the keys of its student sets.
    void aReprintGivesTheSamePages_data()
    {
        QTest::addColumn<bool>("keys");
        QTest::newRow("teacher copy") << false;
        QTest::newRow("keys of student sets") << true;
    }

    void aReprintGivesTheSamePages()
    {
        QFETCH(bool, keys);
        // Two folders, because the reprint gets the same file name under the fixed clock and would
        // otherwise meet the first print.
        QTemporaryDir first, second;
        FakeFolderPicker picker;
        picker.folder = first.path();
        auto list = listOf(json::array({quizRecord()}), &picker);
        server->enqueue("GET", "/teacher/quiz/2201/details", {200, detailsBody(sixRecords())});
        QCoro::waitFor(list->handlePrintSets(0, 0, {3, keys ? PaperCopy::Student : PaperCopy::Teacher, true}));
        const QStringList written = entriesIn(first.path());
        QCOMPARE(written.size(), keys ? 2 : 1);
        // The file to be reprinted is the last by name. For student copies that is the keys, since
        // "Sets_A-C_2025" sorts before "Sets_A-C_Keys"; for the teacher copy there is just one
        // file.
        const QString original = QDir(first.path()).filePath(written.last());
        const QStringList originalPages = Reader::pagesOfFile(original);
        const QString code = codeOn(originalPages);
        QVERIFY(!code.isEmpty());

        const json records = sixRecords();
        server->enqueue("GET", "/teacher/quiz/2201/details", {200, detailsBody(reversed(records))});
        picker.folder = second.path();
        testNotifier().notifications()->clear();
        const std::optional<QuestionPaperDetails> details =
            QuizPaperExport::paperDetails(list->groupedQuizzes()[0].quizzes[0], QStringLiteral("Class 9 B"));
        // Typed in lower case and with a blank for the dash, as a teacher might copy it from
        // paper.
        QString typed = code.toLower();
        typed.replace(u'-', u' ');
        const PaperOutcome again = QCoro::waitFor(list->paper()->reprint(*details, 2201, typed, keys));
        QCOMPARE(again.outcome, PaperOutcome::Saved);
        QCOMPARE(again.paths.size(), 1);
        QCOMPARE(QFileInfo(again.paths.first()).fileName(), written.last());
        QCOMPARE(Reader::pagesOfFile(again.paths.first()), originalPages);
        QVERIFY(!list->isDownloading());
    }

    // The reprint form: a code that is no code, or not this quiz's as it is now, is refused in the
    // form with the words why, before any folder is asked; a good one closes it and prints.
    void reprintFromTheForm_data()
    {
        QTest::addColumn<QString>("typed"); // "{code}": the code of a print of the quiz as it was
        QTest::addColumn<QString>("now");   // what the server sends now
        QTest::addColumn<QString>("words"); // empty: printed
        const QString changed = QuizPaperExport::kQuizChanged +
                                QStringLiteral(". If the code is typed as printed, print new sets.");
        QTest::newRow("printed") << "{code}" << "same" << "";
        QTest::newRow("malformed") << "80R3-KFQ" << "" << "A print code has 8 characters; this one has 7.";
        QTest::newRow("the quiz has changed") << "{code}" << "changed" << changed;
        // A well-formed code whose check does not fit this quiz. The form cannot tell it from the
        // code of a quiz that has since changed, so the words are the same.
        QTest::newRow("another quiz's code") << "0422-2111" << "same" << changed;
        QTest::newRow("details refused")
            << "{code}" << "403" << "The quiz's questions could not be loaded to check the code. Try again.";
    }

    void reprintFromTheForm()
    {
        QFETCH(QString, typed);
        QFETCH(QString, now);
        QFETCH(QString, words);
        QTemporaryDir dir;
        FakeFolderPicker picker;
        picker.folder = dir.path();
        auto list = listOf(json::array({quizRecord()}), &picker);
        // The code is made from the questions as they were, for two sets and a seed of its own, so
        // the test does not depend on what the list's random source gives.
        typed.replace(QStringLiteral("{code}"), PrintCode::of(*questionsForPrint(sixRecords()), 2, 4321).text());
        json records = sixRecords();
        if (now == QLatin1String("changed")) {
            // The correct option of this record is (5 + 1) % 4 = 2, so a wrong option is edited,
            // and that alone must be enough to refuse the code.
            records[5]["options"][0]["text"] = "r5 option 0, mended";
        }
        // An empty value stands for the malformed code, which is turned down before the server is
        // asked. That is why no reply is queued and no request expected.
        if (!now.isEmpty()) {
            server->enqueue("GET", "/teacher/quiz/2201/details",
                            {now == QLatin1String("403") ? 403 : 200, detailsBody(records)});
        }
        server->clearRequests();

        list->openPrintDialog(0, 0);
        list->printForm()->openReprint();
        QVERIFY(list->printForm()->reprintOpen() && !list->printForm()->dialogOpen());
        // The print dialog's own closing does not end the reprint.
        list->printForm()->cancel();
        QVERIFY(list->printForm()->reprintOpen());
        list->printForm()->setCode(typed);
        list->printForm()->setKeys(true);
        list->printForm()->confirmReprint();
        // The check and the print that may follow it both run in the event loop, so the wait
        // covers both.
        QVERIFY(QTest::qWaitFor([&] { return !list->printForm()->checking() && !list->isDownloading(); }, 20000));
        // One request even when the print goes through: the questions loaded to check the code are
        // the ones printed, and they cannot change in between.
        QCOMPARE(server->requests().size(), now.isEmpty() ? 0u : 1u);
        if (words.isEmpty()) {
            QVERIFY(!list->printForm()->reprintOpen());
            QCOMPARE(picker.titles, QStringList{QuizPaperExport::kFolderPickerTitle});
            // The form was never told the number of sets. The A-B in the name comes from the code,
            // which carries the count of two.
            const QString keys = QStringLiteral("Quiz_Social_Science_Class_9_B_Sets_A-B_Keys_2025-03-02T14-05-09.pdf");
            QCOMPARE(entriesIn(dir.path()), QStringList{keys});
            QCOMPARE(shownNotifications(), QStringList{"PDF Downloaded | Quiz PDF saved successfully: " + keys});
            return;
        }
        // Refused: the form stays with the code as typed and the words; nothing asked, written or said.
        QVERIFY(list->printForm()->reprintOpen());
        QCOMPARE(list->printForm()->codeError(), words);
        // The text stays as it was typed, so a small slip can be corrected without typing the code
        // again.
        QCOMPARE(list->printForm()->code(), typed);
        QVERIFY(picker.titles.isEmpty());
        QCOMPARE(entriesIn(dir.path()), QStringList());
        QCOMPARE(shownNotifications(), QStringList());
        // Typing again clears the words; Cancel closes the form.
        list->printForm()->setCode(typed + QStringLiteral("0"));
        QCOMPARE(list->printForm()->codeError(), QString());
        list->printForm()->cancelReprint();
        QVERIFY(!list->printForm()->reprintOpen() && !list->printForm()->dialogOpen());
    }

    void noPrintDialogWhileAPaperIsMade()
    {
        DialogFolderPicker picker;
        auto list = listOf(json::array({quizRecord()}), &picker);
        // The task starts at once and stops at the folder picker, which stays open until the test
        // answers it. The list is therefore busy while the next lines try to open the dialog.
        auto download = list->handleDownloadPDF(0, 0);
        QVERIFY(picker.waiting());
        list->openPrintDialog(0, 0);
        QVERIFY(!list->printForm()->dialogOpen());
        picker.reject();
        // The rejected download has to run to its end first, as the dialog opens just when no
        // paper is being made. The task is moved in because it cannot be copied.
        QCoro::waitFor(std::move(download));
        list->openPrintDialog(0, 0);
        QVERIFY(list->printForm()->dialogOpen());
        list->openPrintDialog(5, 0); // no such quiz: the open dialog stays as it is
        QCOMPARE(list->printForm()->quizText(), QStringLiteral("Social Science, Class 9 B, quiz 2201"));
    }
};

// The class is defined in a .cpp file, so its moc output is included after it. Without that, the
// meta-object that Q_OBJECT declares would have no definition and the test would not link.
QTEST_MAIN(TestPaperSets)
#include "test_paper_sets.moc"

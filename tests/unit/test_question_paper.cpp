// The question paper, read back with an independent reader (poppler's pdftotext and pdffonts).
#include "export/export_file.h"
#include "export/question_paper.h"
#include "export/results_workbook.h"
#include "utils/random_source.h"
#include "pdf_text.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives the listed values in turn, so a test knows exactly how the options are shuffled.
class ScriptedRandom final : public RandomSource
{
public:
    // The script must list values in the order the code under test draws them, one for each call
    // of bounded().
    explicit ScriptedRandom(QList<int> values) : values_(std::move(values)) {}
    // Takes the next value off the script. Once the script has run out it gives 0, which fits
    // every positive bound, so an empty script means zeros throughout.
    int bounded(int bound) override
    {
        const int value = values_.isEmpty() ? 0 : values_.takeFirst();
        // A script that does not match the sequence of bounds stops a debug build here, instead of
        // showing up later as a puzzling order of options.
        Q_ASSERT(value < bound);
        return value;
    }

private:
    QList<int> values_;
};

// Hands a paper to the poppler tools. The PDF goes into a temporary folder owned by the Reader,
// and the folder is deleted with it, so paths from file() must not outlive the object.
struct Reader
{
    QTemporaryDir dir;

    // Every call overwrites the same paper.pdf, so a path returned earlier then holds the newest
    // paper. The file is closed, and so flushed, when the function returns, before a tool opens
    // it.
    QString file(const QByteArray &pdf)
    {
        const QString path = dir.filePath(QStringLiteral("paper.pdf"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size()) {
            // QVERIFY does a plain return on failure, which a function with a result cannot use.
            // The helpers end the whole run with qFatal instead.
            qFatal("could not write the paper");
        }
        return path;
    }

    // Static because it needs no folder: the arguments already carry the path that file()
    // returned.
    static QString run(const QString &program, const QStringList &arguments)
    {
        return runPdfTool(program, arguments);
    }

    // The text of the given pages (all when 0), in reading order; raw: in the order of the content.
    QString text(const QByteArray &pdf, int firstPage = 0, int lastPage = 0, bool raw = false)
    {
        // The encoding is named so that Gurmukhi and Devanagari letters can be represented in the
        // output.
        QStringList arguments{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
        if (raw) {
            arguments << QStringLiteral("-raw");
        }
        // Pages count from 1 and both ends are included. lastPage has an effect only together with
        // a positive firstPage, so the callers pass both: 2, 2 reads page two alone.
        if (firstPage > 0) {
            arguments << QStringLiteral("-f") << QString::number(firstPage) << QStringLiteral("-l")
                      << QString::number(lastPage);
        }
        // The closing dash makes pdftotext write to standard output; otherwise it would create a
        // text file beside the PDF.
        arguments << file(pdf) << QStringLiteral("-");
        return run(QStringLiteral("pdftotext"), arguments);
    }

    // Gives the table of pdffonts with one row per font, which allThreeFontsAreEmbedded takes
    // apart.
    QString fonts(const QByteArray &pdf) { return run(QStringLiteral("pdffonts"), {file(pdf)}); }

    // Reads the count from the "Pages:" line of pdfinfo. If that line is absent the result is -1,
    // which no expected page count matches.
    int pages(const QByteArray &pdf)
    {
        const QString info = run(QStringLiteral("pdfinfo"), {file(pdf)});
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
};


// The flag is a json value and not a bool, so a test can also pass the numbers 1 and 0 and see
// that they are not taken for true and false. All options share id 1, so nothing here can tell
// them apart by id.
json option(const char *text, json correct = false)
{
    return json{{"id", 1}, {"text", text}, {"is_correct", correct}};
}

// Without an explanation the record carries a JSON null, not a missing key. Preparation has to
// accept that, as prepare() would otherwise end the run.
json question(int id, const char *text, json options, json explanation = nullptr)
{
    return json{{"question_id", id},
                {"question_text", text},
                {"options", std::move(options)},
                {"explanation", std::move(explanation)}};
}

// English, Punjabi and Hindi, with nukta forms, conjuncts, subjoined letters and a text that wraps.
json trilingualQuestions()
{
    json questions = json::array();
    questions.push_back(
        question(501, "Which planet is known as the Red Planet?",
                 json::array({option("Mars", true), option("Venus"), option("Jupiter"), option("Saturn")}),
                 "Iron oxide on its surface gives Mars its reddish colour."));
    questions.push_back(
        question(502, "ਪੰਜਾਬ ਦੀ ਰਾਜਧਾਨੀ ਕਿਹੜੀ ਹੈ? ਸ਼ਹਿਰ ਦਾ ਨਾਮ ਪ੍ਰਸ਼ਨ ਵਿੱਚ ਲਿਖੋ।",
                 json::array({option("ਚੰਡੀਗੜ੍ਹ", true), option("ਅੰਮ੍ਰਿਤਸਰ"), option("ਲੁਧਿਆਣਾ"), option("ਪ੍ਰਯਾਗ")}),
                 "ਚੰਡੀਗੜ੍ਹ ਪੰਜਾਬ ਅਤੇ ਹਰਿਆਣਾ ਦੋਵਾਂ ਦੀ ਰਾਜਧਾਨੀ ਹੈ। ਸ਼ੇਰ ਪੜ੍ਹੋ।"));
    questions.push_back(
        question(503, "भारत की राजधानी क़ुतुब मीनार वाले किस शहर में है? श्रेष्ठ उत्तर चुनिए।",
                 json::array({option("नई दिल्ली", true), option("मुंबई"), option("कोलकाता"), option("श्रीनगर")}),
                 "क़ुतुब मीनार दिल्ली में है और यह विश्व धरोहर स्थल है।"));
    // This question mixes scripts inside a line and leaves the explanation null, so the paper also
    // has a question without that part.
    questions.push_back(question(
        504, "English words inside Punjabi: ਪਾਣੀ (water) ਅਤੇ Hindi: पानी (water) — which is the same?",
        json::array({option("water", true), option("ਅੱਗ fire"), option("हवा air"), option("earth")})));
    questions.push_back(question(
        505,
        "A long question that has to wrap over several lines of the page, so that the reader must put the "
        "pieces back together: ਪੰਜਾਬੀ ਦੇ ਪ੍ਰਸਿੱਧ ਕਵੀ ਸ਼ਿਵ ਕੁਮਾਰ ਬਟਾਲਵੀ ਦੀ ਕਵਿਤਾ ਪੜ੍ਹ ਕੇ ਦੱਸੋ ਅਤੇ हिन्दी के श्रेष्ठ "
        "कवि की रचना क़लम से लिखिए, then choose the option that best describes both poems taken together.",
        json::array({option("Both are about love and longing, written in the poets' mother tongues", true),
                     option("ਦੋਵੇਂ ਕੁਦਰਤ ਬਾਰੇ ਹਨ"), option("दोनों युद्ध के बारे में हैं"), option("Neither")}),
        "Shiv Kumar Batalvi wrote in Punjabi; ਉਸ ਦੀ ਕਵਿਤਾ ਬਿਰਹਾ ਦੀ ਹੈ। हिन्दी कविता में भी प्रेम है।"));
    return questions;
}

// The default topics use two scripts, so the header line has to change font midway. Passing an
// empty list gives a paper without topics.
QuestionPaperDetails details(QStringList topics = {QStringLiteral("Solar System"),
                                                   QStringLiteral("ਰਾਜਧਾਨੀਆਂ")})
{
    // The pool size comes before the quiz size: 12 and 10 here are printed as "Quiz Size: 10 |
    // Pool Size: 12". Both are plain numbers, so swapping them would still compile.
    return {QStringLiteral("Class 9 B"), 12, 10, QStringLiteral("Social Science"), std::move(topics)};
}

// Turns questions that are already prepared into PDF bytes, with no further shuffling, so a test
// can compare the paper with the very list it passed in. Any failure ends the run; tests that
// expect one call generateQuestionPaper or UnicodeFonts::load directly.
QByteArray render(const QuestionPaperDetails &paperDetails, const QList<PaperQuestion> &questions)
{
    const std::optional<UnicodeFonts> fonts = UnicodeFonts::load();
    if (!fonts) {
        qFatal("the paper's fonts did not load");
    }
    const QuestionPaperResult result = renderQuestionPaper(paperDetails, questions, *fonts);
    if (!result.ok()) {
        qFatal("the paper was not rendered: %s", qPrintable(result.error));
    }
    return result.pdf;
}

// Shuffles the options and works out the answer letters. The generator is passed by reference and
// moves on with each draw, so repeating an order takes a new generator with the same seed, not a
// second call with the same one.
QList<PaperQuestion> prepare(const json &questions, RandomSource &random)
{
    QString error;
    const auto prepared = preparePaperQuestions(questions, random, &error);
    if (!prepared) {
        qFatal("questions not prepared: %s", qPrintable(error));
    }
    return *prepared;
}

} // namespace

// Each slot builds its own questions, generator and paper, so the tests do not depend on their
// order. Qt Test runs a slot once per row of the function that has the same name plus _data.
class TestQuestionPaper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyTextComesBackOutExactly()
    {
        SeededRandom random(7);
        const QList<PaperQuestion> questions = prepare(trilingualQuestions(), random);
        Reader reader;
        const QByteArray pdf = render(details(), questions);
        // This copy keeps its spaces and covers the whole paper; the single words at the end of
        // the test are looked up in it.
        const QString text = reader.text(pdf);

        // The printed labels go; what is left is the question's own text, character for character.
        QString body = reader.text(pdf, 1, reader.pages(pdf) - 1);
        // The labels must go before the spaces do, because the pattern needs line starts and the
        // blank after a label. "A) Mars" becomes "Mars" and "Q1. Which planet" becomes "Which
        // planet". The last page, which holds the answer key, was not read into body.
        body.remove(
            QRegularExpression(QStringLiteral("^\\s*(\\[UUID: \\d+\\]$|Q\\d+\\. |[A-D]\\) |Explanation: )"),
                               QRegularExpression::MultilineOption));
        // Wrapping puts line breaks at places the source text does not have, so both sides are
        // compared without white space.
        body = withoutSpace(body);
        QString expected;
        // The pieces follow the printed order: question text, options as shuffled, then the
        // explanation if there is one. Looking up each piece by itself first makes a failure name
        // the piece that is missing.
        for (const PaperQuestion &question : questions) {
            QStringList pieces{question.text};
            pieces << question.options;
            if (!question.explanation.isEmpty()) {
                pieces << question.explanation;
            }
            for (const QString &piece : pieces) {
                QVERIFY2(body.contains(withoutSpace(piece)), qPrintable(piece));
                expected += withoutSpace(piece);
            }
        }
        // All of them, in the order printed, with nothing in between.
        QVERIFY2(body.endsWith(expected), qPrintable(body));
        // These words carry nukta signs and conjuncts, and are searched in the text with its
        // spaces kept, so a gap inside a word would fail here though the comparison above ignores
        // it.
        QVERIFY(text.contains(QStringLiteral("क़ुतुब")));
        QVERIFY(text.contains(QStringLiteral("ਸ਼ਹਿਰ")));
        QVERIFY(text.contains(QStringLiteral("श्रेष्ठ")));
        QVERIFY(text.contains(QStringLiteral("ਪ੍ਰਸ਼ਨ")));
        QVERIFY(text.contains(QStringLiteral("ਚੰਡੀਗੜ੍ਹ")));
    }

    void theLongTextWraps()
    {
        SeededRandom random(7);
        const QList<PaperQuestion> questions = prepare(trilingualQuestions(), random);
        Reader reader;
        const QStringList printed = lines(reader.text(render(details(), questions)));
        // The long question comes out over several lines, none of them the whole text.
        const QString whole = questions[4].text;
        QVERIFY(!printed.contains(whole));
        // Counts printed lines that are part of the question. The minimum length leaves out empty
        // lines, which every string contains, and short fragments that could match by chance.
        QVERIFY(std::count_if(printed.cbegin(), printed.cend(), [&](const QString &line) {
                    return withoutSpace(whole).contains(withoutSpace(line)) && line.size() > 10;
                }) >= 2);
    }

    void headerLines()
    {
        SeededRandom random(1);
        Reader reader;
        const QStringList printed =
            lines(reader.text(render(details(), prepare(trilingualQuestions(), random)), 1, 1));
        // Only the first six lines are compared, so the questions below may change freely. "Class:
        // Class 9 B" is a label followed by a name that itself begins with "Class".
        const QStringList header{QStringLiteral("Quiz Questions"),
                                 QStringLiteral("Social Science"),
                                 QStringLiteral("Class: Class 9 B"),
                                 QStringLiteral("Quiz Size: 10 | Pool Size: 12"),
                                 QStringLiteral("Topics: Solar System, ਰਾਜਧਾਨੀਆਂ"),
                                 QStringLiteral("Total Questions: 5")};
        QCOMPARE(printed.mid(0, header.size()), header);
    }

    void noTopicsLine()
    {
        SeededRandom random(1);
        Reader reader;
        // The braces pass an empty list of topics; they do not select the default argument, which
        // has two.
        const QString text = reader.text(render(details({}), prepare(trilingualQuestions(), random)));
        QVERIFY(!text.contains(QStringLiteral("Topics")));
        const QStringList printed = lines(text);
        // The total must directly follow the sizes, so no blank or empty label is left between. If
        // the sizes line were not found, indexOf gives -1 and the title at position 0 is compared,
        // which fails without reading out of range.
        QCOMPARE(printed.value(printed.indexOf(QStringLiteral("Quiz Size: 10 | Pool Size: 12")) + 1),
                 QStringLiteral("Total Questions: 5"));
    }

    void shuffledOptionsAndTheirKey()
    {
        // The second option is the correct one; the script moves it to the third place:
        // i=3 stays, i=2 swaps with 1, i=1 swaps with 0, giving Y, W, X, Z.
        ScriptedRandom random({3, 1, 0});
        const json questions = json::array({question(9, "Pick the correct one",
                                                     json::array({option("Wrong W"), option("Right X", true),
                                                                  option("Wrong Y"), option("Wrong Z")}))});
        const QList<PaperQuestion> prepared = prepare(questions, random);
        QCOMPARE(prepared[0].options, QStringList({QStringLiteral("Wrong Y"), QStringLiteral("Wrong W"),
                                                   QStringLiteral("Right X"), QStringLiteral("Wrong Z")}));
        // "Right X" stands at index 2 after the shuffle, and counting from A that is C.
        QCOMPARE(prepared[0].answerLetter, QStringLiteral("C"));

        Reader reader;
        const QByteArray pdf = render(details(), prepared);
        const QStringList printed = lines(reader.text(pdf, 1, 1));
        const qsizetype first = printed.indexOf(QStringLiteral("A) Wrong Y"));
        // A missing line gives -1, and the header always comes before the options, so a true match
        // is above 0.
        QVERIFY(first > 0);
        QCOMPARE(printed.mid(first, 4),
                 QStringList({QStringLiteral("A) Wrong Y"), QStringLiteral("B) Wrong W"),
                              QStringLiteral("C) Right X"), QStringLiteral("D) Wrong Z")}));
        // The single question fits on the first page, yet the key does not share it: it starts on
        // a page of its own.
        QCOMPARE(reader.pages(pdf), 2);
        QCOMPARE(withoutSpace(reader.text(pdf, 2, 2)), QStringLiteral("AnswerKeyQ1:C"));
    }

    void aFixedSeedGivesTheSameOrder()
    {
        // Two separate generators with one seed are needed. A single one would have moved on after
        // the first call and could give another order.
        SeededRandom first(42), second(42);
        QCOMPARE(prepare(trilingualQuestions(), first), prepare(trilingualQuestions(), second));
        // And the paper prints the prepared order, with the key matching it.
        SeededRandom third(42);
        const QList<PaperQuestion> prepared = prepare(trilingualQuestions(), third);
        Reader reader;
        const QByteArray pdf = render(details(), prepared);
        const QString printed = withoutSpace(reader.text(pdf));
        for (const PaperQuestion &question : prepared) {
            for (qsizetype p = 0; p < question.options.size(); ++p) {
                // The letter is worked out from the position: index 0 gives "A)", index 2 gives
                // "C)".
                const QString line = QString(QChar(char16_t(u'A' + p))) + u')' + question.options[p];
                QVERIFY2(printed.contains(withoutSpace(line)), qPrintable(line));
            }
        }
        QString key = QStringLiteral("AnswerKey");
        for (qsizetype i = 0; i < prepared.size(); ++i) {
            // Questions are numbered from 1 while the list counts from 0, so the entry at index 0
            // with answer C adds "Q1:C".
            key += QStringLiteral("Q%1:%2").arg(i + 1).arg(prepared[i].answerLetter);
        }
        // The key's cells read across, row by row.
        QCOMPARE(withoutSpace(reader.text(pdf, reader.pages(pdf), reader.pages(pdf), true)), key);
    }

    // Each row gives one question record as JSON and the fields expected after preparation. With
    // zeros drawn, [a, b, c] first swaps its last and first items to [c, b, a], then its second
    // and first to [b, c, a], so the correct a ends at C.
    void preparedQuestions_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("letter");
        // ScriptedRandom gives 0s: options [a, b, c] become [b, c, a].
        QTest::newRow("correct option moves")
            << QByteArray(R"({"question_id":3,"question_text":"T","options":[
            {"text":"a","is_correct":true},{"text":"b"},{"text":"c"}],"explanation":"E"})")
            << "3"
            << "T" << QStringList{"b", "c", "a"} << "E"
            << "C";
        // Only the JSON value true marks the correct option. The number 1 leaves the question
        // without an answer letter, though its options are still shuffled.
        QTest::newRow("is_correct 1 is not true")
            << QByteArray(R"({"question_id":3,"question_text":"T","options":[
            {"text":"a","is_correct":1},{"text":"b","is_correct":0}]})")
            << "3"
            << "T" << QStringList{"b", "a"} << ""
            << "";
        // The string "true" does not count either. The row also takes its id from "id", and its
        // lone option has nowhere to move.
        QTest::newRow("is_correct as text") << QByteArray(R"({"id":4,"question_text":"T","options":[
            {"text":"a","is_correct":"true"}]})")
                                            << "4"
                                            << "T" << QStringList{"a"} << ""
                                            << "";
        QTest::newRow("no ids") << QByteArray(R"({"question_text":"T","options":[]})") << "0"
                                << "T" << QStringList{} << ""
                                << "";
        // Null ids are treated like absent ones and give "0". The record has no options key at
        // all, which gives an empty list, not an error.
        QTest::newRow("null ids") << QByteArray(R"({"question_id":null,"id":null,"question_text":"T"})")
                                  << "0"
                                  << "T" << QStringList{} << ""
                                  << "";
        QTest::newRow("id when no question_id") << QByteArray(R"({"id":77,"question_text":"T"})") << "77"
                                                << "T" << QStringList{} << ""
                                                << "";
        // Ids are held as text, so one that is not a number is kept as it stands.
        QTest::newRow("text id") << QByteArray(R"({"question_id":"9f1c-aa","question_text":"T"})")
                                 << "9f1c-aa"
                                 << "T" << QStringList{} << ""
                                 << "";
        QTest::newRow("defaults") << QByteArray(
                                         R"({"question_id":1,"options":[{"is_correct":false},{"text":"b"}],
            "explanation":""})") << "1"
                                  << "No question text" << QStringList{"b", "No text"} << ""
                                  << "";
        // The options "tf" and " TF " are dropped, whatever their case and the blanks around them.
        // Of the two that remain, True moves to second place, so the letter is B.
        QTest::newRow("true/false placeholders are not printed")
            << QByteArray(R"({"question_id":5,"question_text":"T","options":[
            {"text":"True","is_correct":true},{"text":"False"},{"text":"tf"},{"text":" TF "}]})")
            << "5"
            << "T" << QStringList{"False", "True"} << ""
            << "B";
        // Zeros turn the first x, the correct x and y into the correct x, y and the first x. The
        // letter A is therefore both the place of the correct option and the first place where its
        // text appears.
        QTest::newRow("duplicate texts name the first") << QByteArray(R"({"question_id":1,"question_text":"T",
            "options":[{"text":"x"},{"text":"x","is_correct":true},{"text":"y"}]})")
                                                        << "1"
                                                        << "T" << QStringList{"x", "y", "x"} << ""
                                                        << "A";
    }

    void preparedQuestions()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, id);
        QFETCH(QString, text);
        QFETCH(QStringList, options);
        QFETCH(QString, explanation);
        QFETCH(QString, letter);
        // An empty script draws 0 every time, the order on which the expected options in the rows
        // are based.
        ScriptedRandom zeros({});
        const json questions = json::array({json::parse(record.toStdString())});
        const QList<PaperQuestion> prepared = prepare(questions, zeros);
        // A failed comparison leaves the slot at once, so the size check also guards the indexing
        // below.
        QCOMPARE(prepared.size(), 1);
        QCOMPARE(prepared[0].id, id);
        QCOMPARE(prepared[0].text, text);
        QCOMPARE(prepared[0].options, options);
        QCOMPARE(prepared[0].explanation, explanation);
        QCOMPARE(prepared[0].answerLetter, letter);
    }

    // These values are present but of the wrong type. Missing and null fields get defaults in
    // preparedQuestions, whereas each of these must make the whole list fail.
    void recordsOfTheWrongShape_data()
    {
        QTest::addColumn<QByteArray>("questions");
        QTest::newRow("not a list") << QByteArray(R"({"question_text":"T"})");
        QTest::newRow("question not an object") << QByteArray(R"([3])");
        QTest::newRow("text not text") << QByteArray(R"([{"question_text":5}])");
        QTest::newRow("options not a list") << QByteArray(R"([{"question_text":"T","options":{"a":1}}])");
        QTest::newRow("option not an object") << QByteArray(R"([{"question_text":"T","options":["a"]}])");
        QTest::newRow("option text not text")
            << QByteArray(R"([{"question_text":"T","options":[{"text":1}]}])");
        QTest::newRow("explanation not text") << QByteArray(R"([{"question_text":"T","explanation":[1]}])");
    }

    void recordsOfTheWrongShape()
    {
        QFETCH(QByteArray, questions);
        SeededRandom random(1);
        QString error;
        QVERIFY(!preparePaperQuestions(json::parse(questions.toStdString()), random, &error));
        QVERIFY(!error.isEmpty());
        // The same records go through the function that prepares and renders in one call. It too
        // must report failure and must not hand back part of a PDF.
        const QuestionPaperResult result =
            generateQuestionPaper(details(), json::parse(questions.toStdString()), random);
        QVERIFY(!result.ok());
        QVERIFY(result.pdf.isEmpty());
    }

    void isCorrectOneGivesNoLetterOnTheKey()
    {
        SeededRandom random(3);
        // The first question marks its answer with 1, so it has no letter; the second uses true.
        // Its letter depends on the shuffle and is read from the prepared list.
        const json questions =
            json::array({question(1, "First", json::array({option("a", 1), option("b", 0)})),
                         question(2, "Second", json::array({option("c"), option("d", true)}))});
        const QList<PaperQuestion> prepared = prepare(questions, random);
        Reader reader;
        const QByteArray pdf = render(details(), prepared);
        // A question without a letter keeps its place in the key: "Q1:" is followed directly by
        // "Q2:".
        QCOMPARE(withoutSpace(reader.text(pdf, 2, 2, true)),
                 QStringLiteral("AnswerKeyQ1:Q2:") + prepared[1].answerLetter);
        // Without this check the comparison above would also pass if both questions had lost their
        // letters.
        QVERIFY(!prepared[1].answerLetter.isEmpty());
    }

    void aQuestionWithoutIdsPrintsZero()
    {
        SeededRandom random(3);
        Reader reader;
        const QString text = reader.text(
            render(details(), prepare(json::array({json{{"question_text", "Anonymous"}}}), random)));
        QVERIFY(text.contains(QStringLiteral("[UUID: 0]")));
    }

    void zeroQuestions()
    {
        Reader reader;
        const QByteArray pdf = render(details(), {});
        // Even with no questions there is a page with the header and a key page that holds nothing
        // but its heading.
        QCOMPARE(reader.pages(pdf), 2);
        QVERIFY(lines(reader.text(pdf, 1, 1)).contains(QStringLiteral("Total Questions: 0")));
        QCOMPARE(lines(reader.text(pdf, 2, 2)), QStringList{QStringLiteral("Answer Key")});
    }

    void aLongKeyContinuesOnFurtherPages()
    {
        json questions = json::array();
        // The questions are as short as possible; their number, 150, is what makes the key too
        // long for one page.
        for (int i = 1; i <= 150; ++i) {
            questions.push_back(question(i, "Short", json::array({option("x", true), option("y")})));
        }
        SeededRandom random(5);
        const QList<PaperQuestion> prepared = prepare(questions, random);
        Reader reader;
        const QByteArray pdf = render(details(), prepared);
        const int pages = reader.pages(pdf);
        // The key's first page holds "Answer Key" and the first rows; the rest follow.
        int keyStart = 0;
        // Looks for the first page that opens with the key's heading. Zero stands for not found,
        // and a page without text gives an empty first line, so it is passed over.
        for (int page = 1; page <= pages && !keyStart; ++page) {
            if (lines(reader.text(pdf, page, page)).value(0) == QStringLiteral("Answer Key")) {
                keyStart = page;
            }
        }
        // The key must begin after at least one page of questions, and the next check wants at
        // least one more page behind its first.
        QVERIFY(keyStart > 1);
        QVERIFY(pages > keyStart);
        QString key = withoutSpace(reader.text(pdf, keyStart, pages, true));
        QString expected = QStringLiteral("AnswerKey");
        for (qsizetype i = 0; i < prepared.size(); ++i) {
            expected += QStringLiteral("Q%1:%2").arg(i + 1).arg(prepared[i].answerLetter);
        }
        // The heading is expected once and the entries without a gap, so the further pages may not
        // repeat "Answer Key" or add text of their own.
        QCOMPARE(key, expected);
    }

    void allThreeFontsAreEmbedded()
    {
        SeededRandom random(1);
        Reader reader;
        const QString fonts = reader.fonts(render(details(), prepare(trilingualQuestions(), random)));
        for (const QString &face :
             {QStringLiteral("NotoSans-Regular"), QStringLiteral("NotoSansGurmukhi-Regular"),
              QStringLiteral("NotoSansDevanagari-Regular")}) {
            // A subset font is listed with a tag before its name, so the face is looked for
            // anywhere in the row. The blank after it makes sure that the name ends there.
            const QStringList rows = fonts.split(u'\n').filter(face + u' ');
            QVERIFY2(!rows.isEmpty(), qPrintable(fonts));
            for (const QString &row : rows) {
                // name type encoding emb sub uni ...: embedded, subset, with a Unicode map.
                QVERIFY2(row.contains(QRegularExpression(QStringLiteral("\\byes\\s+yes\\s+yes\\b"))),
                         qPrintable(row));
            }
        }
        // Type 3 fonts draw their glyphs with page operators; the paper must not fall back on them
        // for any text.
        QVERIFY2(!fonts.contains(QStringLiteral("Type 3")), qPrintable(fonts));
    }

    void aMissingFontFails()
    {
        QMap<QString, QString> files = UnicodeFonts::assetFiles();
        // The unchanged map has to load first. That shows the failure below comes from the one
        // path that is replaced.
        QVERIFY(UnicodeFonts::load(files));
        files[QStringLiteral("gurmukhi")] = QStringLiteral("/nonexistent/NotoSansGurmukhi-Regular.ttf");
        QVERIFY(!UnicodeFonts::load(files));

        QTemporaryDir empty;
        // Constructing the QFile only stores the path. The fonts folder is created on the next
        // line and must exist before the file is opened.
        QFile notAFont(empty.filePath(QStringLiteral("fonts/NotoSans-Regular.ttf")));
        QDir(empty.path()).mkpath(QStringLiteral("fonts"));
        QVERIFY(notAFont.open(QIODevice::WriteOnly));
        notAFont.write("not a font");
        notAFont.close();
        // Points the asset lookup at the temporary folder, where one font file has unusable
        // content and the other two do not exist.
        qputenv("ORVANTA_ASSETS_DIR", QFile::encodeName(empty.path()));
        SeededRandom random(1);
        const QuestionPaperResult result = generateQuestionPaper(details(), trilingualQuestions(), random);
        // The variable is cleared before the checks, because a failed check leaves the slot and
        // the tests that follow would still look in the temporary folder.
        qunsetenv("ORVANTA_ASSETS_DIR");
        QCOMPARE(result.error, kFontsError);
        QVERIFY(result.pdf.isEmpty());
    }

    // The expected names join "Quiz", subject, class and time with underscores. A refused
    // character is replaced, not removed, and neighbouring underscores are not merged, so their
    // number matters in each row.
    void fileNames_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("expected");
        QTest::newRow("spaces") << "Social Science"
                                << "Class 9 B"
                                << "Quiz_Social_Science_Class_9_B_2025-03-02T14-05-09.pdf";
        QTest::newRow("other scripts stay") << "ਪੰਜਾਬੀ"
                                            << "Class 10 A"
                                            << "Quiz_ਪੰਜਾਬੀ_Class_10_A_2025-03-02T14-05-09.pdf";
        QTest::newRow("slash") << "Science"
                               << "Class jee/neet A"
                               << "Quiz_Science_Class_jee_neet_A_2025-03-02T14-05-09.pdf";
        // The line feed, tab, escape and delete characters each turn into an underscore. The
        // bracket after the escape is an ordinary character and stays.
        QTest::newRow("controls") << "Maths\nQuiz\t\x1b[31m" << "Class\x7f 9"
                                  << "Quiz_Maths_Quiz__[31m_Class__9_2025-03-02T14-05-09.pdf";
        // Such marks change the order in which a name is displayed: after U+202E, "fdp.exe" reads
        // as "exe.pdf". Embeddings and isolates are replaced in the same way, while a single dot
        // is kept.
        QTest::newRow("bidirectional overrides")
            << QString::fromUtf8("\u202Efdp.exe\u202A\u202B\u202C\u202D") << QString::fromUtf8("\u2066A\u2067\u2068\u2069")
            << "Quiz__fdp.exe______A____2025-03-02T14-05-09.pdf";
        // Lone surrogates are replaced as well, as they have no valid UTF-8 form. U+10FFFF takes
        // two UTF-16 units but becomes one underscore.
        QTest::newRow("noncharacters") << QString::fromUtf8("Maths\uFFFF\uFDD0\uFDEF\U0010FFFF")
                                       << QString(QChar(0xD800)) + "Class" + QChar(0xDC00)
                                       << "Quiz_Maths______Class__2025-03-02T14-05-09.pdf";
        QTest::newRow("FAT's refusals") << "a<b>c:d\"e|f?g*h" << "Class 1"
                                        << "Quiz_a_b_c_d_e_f_g_h_Class_1_2025-03-02T14-05-09.pdf";
        // Two dots in a row become one underscore and each slash another, so "..\..\" gives four.
        // With the separator after "Quiz" that makes five.
        QTest::newRow("backslash and dots") << "..\\..\\etc"
                                            << "Class ../../x A"
                                            << "Quiz_____etc_Class_____x_A_2025-03-02T14-05-09.pdf";
    }

    void fileNames()
    {
        QFETCH(QString, subject);
        QFETCH(QString, className);
        QFETCH(QString, expected);
        // The 870 milliseconds are cut off, not rounded up, so the name ends in 09 seconds. The
        // colons of the time are written as hyphens.
        const QDateTime at(QDate(2025, 3, 2), QTime(14, 5, 9, 870), Qt::LocalTime);
        const QString name = questionPaperFileName(subject, className, at);
        QCOMPARE(name, expected);
        QVERIFY(!name.contains(u'/'));
        QVERIFY(!name.contains(QStringLiteral("..")));
    }

    // A long server name is cut between grapheme clusters, so the whole name fits in 255 bytes and
    // can be written; the workbook's name too.
    void longNamesFit_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("className");
        const QString gurmukhi = QString::fromUtf8("\u0A38\u0A3C"); // a cluster of two code points, 6 bytes
        const QString devanagari = QString::fromUtf8("\u0915\u094D\u0937\u093F"); // one cluster, 12 bytes
        // 300 clusters of 6 bytes make 1800 bytes, far over the limit, while the class is short
        // and should stay readable.
        QTest::newRow("long Gurmukhi subject") << gurmukhi.repeated(300) << "Class 10 A";
        // Subject and class are 1200 and 400 bytes long, so shortening only one of them could not
        // be enough.
        QTest::newRow("both long") << devanagari.repeated(100) << QString("C").repeated(400);
        QTest::newRow("long Latin class") << "Science" << QString("x").repeated(1000);
        // Woman, joiner and microscope form one visible sign of 4 + 3 + 4 = 11 bytes, so 60 of
        // them take 660 bytes.
        QTest::newRow("emoji") << QString::fromUtf8("\U0001F469\u200D\U0001F52C").repeated(60) << "A";
    }

    void longNamesFit()
    {
        QFETCH(QString, subject);
        QFETCH(QString, className);
        const QDateTime at(QDate(2025, 3, 2), QTime(14, 5, 9), Qt::LocalTime);
        QTemporaryDir dir;
        const QString paper = questionPaperFileName(subject, className, at);
        QVERIFY2(paper.toUtf8().size() > 200, qPrintable(paper)); // the room is used, not thrown away
        // The workbook's name takes a single text, so it is built once from the class and once
        // from the subject to meet both long values.
        for (const QString &name : {paper, resultsWorkbookFileName(className, at), resultsWorkbookFileName(subject, at)}) {
            const QByteArray bytes = name.toUtf8();
            // Common file systems limit a name to 255 bytes, not characters, so the length is
            // measured in UTF-8.
            QVERIFY2(bytes.size() <= 255, qPrintable(QString::number(bytes.size())));
            QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes);
            // The shortening has to come out of the subject and class: the time and the extension
            // at the end must survive.
            QVERIFY(name.endsWith(".pdf") || name.endsWith(".xlsx"));
            QVERIFY(name.contains("2025-03-02T14-05-09"));
            // Cut between clusters: what is kept of the Gurmukhi subject is whole clusters.
            if (name.startsWith(QString::fromUtf8("Quiz_\u0A38"))) {
                // "Quiz_" is 5 characters long, so the subject runs from there to "_Class". A
                // cluster is two UTF-16 units; if the cut had split one, the halved size would
                // rebuild a shorter string and the comparison would fail.
                const QString kept = name.mid(5, name.indexOf("_Class") - 5);
                QVERIFY(!kept.isEmpty());
                QCOMPARE(kept, QString::fromUtf8("\u0A38\u0A3C").repeated(kept.size() / 2));
            }
            QString error;
            // Writing the file puts the name to the real file system; an empty result means that
            // it was refused.
            QVERIFY2(!writeExportFile(dir.path(), name, "x", &error).isEmpty(), qPrintable(error));
        }
    }

    // A subject with noncharacters still makes a paper, its title without them.
    void noncharactersLeaveTheTitle()
    {
        SeededRandom random(7);
        QuestionPaperDetails paperDetails = details();
        // Two noncharacters and a lone surrogate stand between "Maths" and "!". The title drops
        // them altogether, whereas the file name puts underscores in their place.
        paperDetails.subjectName = QString::fromUtf8("Maths\uFFFF\uFDD0") + QChar(0xD800) + "!";
        const QByteArray pdf = render(paperDetails, prepare(trilingualQuestions(), random));
        Reader reader;
        const QString info = Reader::run(QStringLiteral("pdfinfo"), {reader.file(pdf)});
        // The line feed in the pattern ensures that nothing follows the exclamation mark in the
        // title.
        QVERIFY2(info.contains(QRegularExpression("Title:\\s+Quiz Questions: Maths!\n")), qPrintable(info));
    }

    // An 80,000-character word is laid out in one go and comes back out whole.
    void aVeryLongWordKeepsEveryCharacter()
    {
        QString word;
        // 8000 pieces of 10 characters make the 80,000. The digit differs from one piece to the
        // next, so a piece lost or printed twice breaks the sequence.
        for (int i = 0; i < 8000; ++i)
            word += QStringLiteral("abcdefghi") + QString::number(i % 10);
        // The word goes on in Gurmukhi without a space, so the change of font also falls inside
        // it.
        word += QString::fromUtf8("\u0A38\u0A3C").repeated(300);
        json questions = json::array();
        questions.push_back(question(1, word.toUtf8().constData(), json::array({option("yes", true), option("no")})));
        SeededRandom random(7);
        const QByteArray pdf = render(details(), prepare(questions, random));
        Reader reader;
        QString text = withoutSpace(reader.text(pdf, 1, reader.pages(pdf) - 1));
        // A zero width space does not count as white space in Qt, so one at a break inside the
        // word has to be taken out separately before the search.
        text.remove(QChar(0x200B));
        // The message shows only the first 300 characters, as the whole text would swamp the test
        // log.
        QVERIFY2(text.contains(word), qPrintable(text.left(300)));
    }

    void writingIsAllOrNothing()
    {
        QTemporaryDir dir;
        QString error;
        // A folder that does not exist yet is created with its parents.
        const QString nested = dir.filePath(QStringLiteral("a/b"));
        // The returned value is the full path of the file written; an empty string would mean
        // failure.
        const QString path = writeExportFile(nested, QStringLiteral("x.pdf"), "one", &error);
        QCOMPARE(path, QDir(nested).filePath(QStringLiteral("x.pdf")));
        // Writing to the same name again succeeds and gives the same path. The content read back
        // must be "two" alone, so the file is replaced and not appended to.
        QCOMPARE(writeExportFile(nested, QStringLiteral("x.pdf"), "two", &error), path);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("two"));

        // A folder that cannot be made: nothing is written and the reason is given.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(
            writeExportFile(dir.filePath(QStringLiteral("file/sub")), QStringLiteral("x.pdf"), "z", &error)
                .isEmpty());
        QVERIFY(!error.isEmpty());
    }
};

// The tests need only a core application, without a window system. The generated moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestQuestionPaper)
#include "test_question_paper.moc"

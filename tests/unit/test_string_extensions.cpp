// The short display form of school names and the title case of the result screens.
#include "utils/string_extensions.h"

#include <QtTest>

// The functions are pure text in, text out, so each test is a table of inputs with expected
// results and no state passes between rows.
class TestStringExtensions : public QObject
{
    Q_OBJECT

private slots:
    void formatSchoolName_data();
    void formatSchoolName();
    void toTitleCase_data();
    void toTitleCase();
};

void TestStringExtensions::formatSchoolName_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // The documented examples.
    QTest::newRow("long kind and comma") << "GOVERNMENT SENIOR SECONDARY SCHOOL, RIVERSIDE"
                                         << "GSSS, Riverside";
    // The space before the comma goes and one is added after it. SoE is a short form with its own
    // mixed case, so upper-casing alone would not produce it.
    QTest::newRow("space before comma") << "school of eminence ,hillview"
                                        << "SoE, Hillview";
    QTest::newRow("brackets keep their word cased") << "GOVT HIGH SCHOOL (BOYS) EASTGATE"
                                                    << "GHS (Boys) Eastgate";
    QTest::newRow("smart school, longest phrase") << "Govt Senior Secondary Smart School Mill Road"
                                                  << "GSSSS Mill Road";
    // "Sr." and "Sec." are split apart and keep title case, while "Govt." falls under the general
    // rule for words with a stop and is upper-cased. With its stop it is not the "Govt" of the
    // school kinds.
    QTest::newRow("joined abbreviations") << "Govt. Sr.Sec. School Lakeside"
                                          << "GOVT. Sr. Sec. School Lakeside";
    QTest::newRow("pub. and sch.") << "Pub. Sch. Model Town"
                                   << "Public School Model Town";
    QTest::newRow("apostrophe word is all core") << "children's sen.sec. school"
                                                 << "Children's Sen. Sec. School";
    QTest::newRow("other dotted core upper-cased") << "st. model convent"
                                                   << "ST. Model Convent";
    // Without stops "Sr" and "Sec" are ordinary words, and this phrase is not among the kinds that
    // get shortened.
    QTest::newRow("short words are not kinds") << "GOVT SR SEC SCHOOL"
                                               << "Govt Sr Sec School";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("only spaces survive") << "   "
                                         << "   ";

    // Step by step.
    QTest::newRow("matches don't overlap") << "govt.sr.sec.school"
                                           << "GOVT. SR.SEC. School";
    QTest::newRow("one letter before a stop is no abbreviation") << "a.b school"
                                                                 << "A.B School";
    QTest::newRow("white space around commas") << "model  ,  town,mill"
                                               << "Model, Town, Mill";
    QTest::newRow("no-break space around a comma")
        << QString::fromUtf8("model\u00a0,\u00a0town") << "Model, Town";
    QTest::newRow("runs of spaces survive") << "model  town "
                                            << "Model  Town ";
    QTest::newRow("every kind") << "govt primary school a, government middle school b, govt high school c"
                                << "GPS A, GMS B, GHS C";
    // The phrase is replaced before the words are cased: "govt high school" becomes the short form
    // and the left-over "s" sticks to it. "ghss" is no known short form, so it gets plain title
    // case.
    QTest::newRow("plain-text replacement, even inside a word") << "govt high schools"
                                                                << "Ghss";
    QTest::newRow("bare short forms") << "gsss soe gps"
                                      << "GSSS SoE GPS";
    QTest::newRow("punctuation around a short form") << "(soe)"
                                                     << "(SoE)";
    QTest::newRow("punctuation-only piece") << "GOVT HIGH SCHOOL - EASTGATE"
                                            << "GHS - Eastgate";
    QTest::newRow("digits") << "school no. 2"
                            << "School NO. 2";
    // ASCII word characters only: "éé." is no abbreviation and é is punctuation around the core.
    QTest::newRow("non-ASCII letters are not word characters")
        << QString::fromUtf8("ÉÉ.b") << QString::fromUtf8("éé.B");
    QTest::newRow("other scripts pass through")
        << QString::fromUtf8("ਸਰਕਾਰੀ ਸਕੂਲ, govt high school") << QString::fromUtf8("ਸਰਕਾਰੀ ਸਕੂਲ, GHS");
}

void TestStringExtensions::formatSchoolName()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);

    QCOMPARE(StringExtension::formatSchoolName(input), expected);
}

void TestStringExtensions::toTitleCase_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("upper rest lowered") << "model TOWN"
                                        << "Model Town";
    // Unlike formatSchoolName(), this function knows no abbreviations: "Sr.Sec." is one word, so
    // its second part is lowered.
    QTest::newRow("split only at spaces") << "Govt. Sr.Sec. School"
                                          << "Govt. Sr.sec. School";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("runs of spaces survive") << "  riya   SHARMA "
                                            << "  Riya   Sharma ";
    QTest::newRow("tab is not a separator") << "riya\tSHARMA"
                                            << "Riya\tsharma";
    // The first character of a word is the one upper-cased. Here it is a bracket, which has no
    // upper case, so the "b" stays small.
    QTest::newRow("leading punctuation") << "(boys)"
                                         << "(boys)";
    // Case changes reach beyond ASCII here: "é" is raised and "COLE" lowered.
    QTest::newRow("non-ASCII") << QString::fromUtf8("éCOLE") << QString::fromUtf8("École");
    QTest::newRow("other scripts pass through")
        << QString::fromUtf8("ਹਰਪ੍ਰੀਤ KAUR") << QString::fromUtf8("ਹਰਪ੍ਰੀਤ Kaur");
}

void TestStringExtensions::toTitleCase()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);

    QCOMPARE(StringExtension::toTitleCase(input), expected);
}

// Plain string functions need no window system, so this main creates just a core application.
QTEST_GUILESS_MAIN(TestStringExtensions)
#include "test_string_extensions.moc"

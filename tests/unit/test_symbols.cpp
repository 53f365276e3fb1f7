// The signs of school mathematics and science inside English, Punjabi and Hindi sentences: every one
// drawn, on the paper (Pango's unknown glyphs) and on screen (Qt's glyph runs over the interface's
// faces). The system's own fonts are kept out, so only the bundled faces can draw them.
#include "app_theme.h"
#include "export/question_paper.h"
#include "pdf_text.h"
#include "utils/assets.h"
#include "utils/random_source.h"

#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <cstdlib>

namespace {

struct Signs
{
    const char *name;
    const char *text;
};

// The table: what questions of classes 6 to 12 write with.
const Signs kSigns[] = {
    {"arrows", "→ ← ↑ ↓ ↔ ⇌ ⇒ ⇔"},
    {"relations", "≤ ≥ ≠ ≈ ≡ ∝"},
    {"operations", "± × ÷ √ ∛ ∞ ∑ ∫ ∂"},
    {"geometry", "∠ ⊥ ∥ ° ′ ″ ∴ ∵"},
    {"units and Greek", "µ Ω π θ Δ α β γ δ λ μ σ φ ω"},
    {"superscripts", "x⁰ x¹ x² x³ x⁴ x⁵ x⁶ x⁷ x⁸ x⁹ 10⁻⁹ x⁺"},
    {"subscripts", "H₂O C₆H₁₂O₆ x₀ x₁ x₃ x₄ x₅ x₇ x₈ x₉"},
    {"fractions", "½ ¼ ¾"},
    {"sets", "∈ ∉ ⊂ ⊆ ∪ ∩ ∅"},
    {"currency", "₹ 250"},
    {"an equation", "NaOH + HCl → NaCl + H₂O"},
};

struct Context
{
    const char *name;
    const char *sentence; // %1: the signs
};

const Context kContexts[] = {
    {"English", "Which statement is true: %1 ?"},
    {"Punjabi", "ਹੇਠ ਲਿਖਿਆਂ ਵਿੱਚੋਂ ਕਿਹੜਾ ਕਥਨ ਸਹੀ ਹੈ: %1 ?"},
    {"Hindi", "निम्नलिखित में से कौन सा कथन सही है: %1 ?"},
};

// A character no face has: the checks below must see it.
const QString kNoFaceHasIt = QString::fromUcs4(U"\U0010FFFD");

void signsTable()
{
    QTest::addColumn<QString>("text");
    for (const Signs &signs : kSigns) {
        for (const Context &context : kContexts) {
            QTest::addRow("%s in %s", signs.name, context.name)
                << QString::fromUtf8(context.sentence).arg(QString::fromUtf8(signs.text));
        }
    }
}

// The faces the interface draws with: Inter and the bundled faces it falls back to.
const QStringList kInterfaceFaces{QStringLiteral("Inter"),
                                  QStringLiteral("Noto Sans"),
                                  QStringLiteral("Noto Sans Gurmukhi"),
                                  QStringLiteral("Noto Sans Devanagari"),
                                  QStringLiteral("Noto Sans Math"),
                                  QStringLiteral("Noto Sans Symbols"),
                                  QStringLiteral("Noto Sans Symbols 2")};

// What the screen would get wrong in text, laid out as a Text item lays it out: glyphs missing
// (index 0, the empty box), or drawn from a face that is not the interface's.
QStringList screenFaults(const QString &text, bool bold)
{
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(14);
    font.setBold(bold);
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(100000);
    }
    layout.endLayout();
    QStringList faults;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QString family = run.rawFont().familyName();
        const qsizetype missing = run.glyphIndexes().count(0);
        if (missing > 0) {
            faults << QStringLiteral("%1 missing glyphs in %2").arg(missing).arg(family);
        }
        if (!kInterfaceFaces.contains(family, Qt::CaseInsensitive)) { // a fallback's name comes lower-case
            faults << QStringLiteral("drawn in %1").arg(family);
        }
    }
    return faults;
}

} // namespace

class TestSymbols : public QObject
{
    Q_OBJECT
private:
    std::optional<UnicodeFonts> fonts;

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(Assets::registerFonts(), QStringList());
        fonts = UnicodeFonts::load(); // checked by the paper's tests alone
    }

    void thePaperDrawsEverySign_data() { signsTable(); }
    void thePaperDrawsEverySign()
    {
        QFETCH(QString, text);
        QVERIFY(fonts);
        QCOMPARE(paperUnknownGlyphs(text, *fonts), 0);
    }

    void theScreenDrawsEverySign_data() { signsTable(); }
    void theScreenDrawsEverySign()
    {
        QFETCH(QString, text);
        for (const bool bold : {false, true}) { // the bold text setting
            const QStringList faults = screenFaults(text, bold);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        }
    }

    // The checks can fail: a character no face has is seen on both.
    void aCharacterNoFaceHasIsSeen()
    {
        QVERIFY(fonts);
        QCOMPARE(paperUnknownGlyphs(QStringLiteral("x ") + kNoFaceHasIt, *fonts), 1);
        QVERIFY(!screenFaults(QStringLiteral("x ") + kNoFaceHasIt, false).isEmpty());
    }

    // The whole paper: the equation reads back as written, its arrow from the embedded math face.
    void anEquationPrintsAndReadsBack()
    {
        const QuestionPaperDetails details{QStringLiteral("Class 10 A"), 1, 1, QStringLiteral("Science"), {}};
        const PaperQuestion question{QStringLiteral("2105"),
                                     QStringLiteral("Complete: NaOH + HCl → NaCl + H₂O is which reaction?"),
                                     {QStringLiteral("Neutralisation ⇌"), QStringLiteral("Combustion")},
                                     QStringLiteral("An acid and a base give a salt and water."),
                                     QStringLiteral("A")};
        QVERIFY(fonts);
        const QuestionPaperResult paper = renderQuestionPaper(details, {question}, *fonts);
        QVERIFY2(paper.ok(), qPrintable(paper.error));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("paper.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(paper.pdf) == paper.pdf.size());
        file.close();
        const QString text = runPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                                      path, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("NaOH + HCl → NaCl + H₂O")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Neutralisation ⇌")), qPrintable(text));
        const QString faces = runPdfTool(QStringLiteral("pdffonts"), {path});
        QVERIFY2(faces.contains(QRegularExpression(QStringLiteral("NotoSansMath-Regular\\b"))), qPrintable(faces));
    }
};

int main(int argc, char **argv)
{
    // A font configuration without a single directory: the system's fonts cannot stand in for a
    // bundled face that is missing from the chain.
    QTemporaryDir config;
    const QString configFile = config.filePath(QStringLiteral("fonts.conf"));
    QFile conf(configFile);
    if (!conf.open(QIODevice::WriteOnly) ||
        conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig><cachedir>%1</cachedir></fontconfig>\n")
                       .arg(config.filePath(QStringLiteral("cache")))
                       .toUtf8()) < 0 ||
        !conf.flush()) {
        qFatal("could not write the font configuration");
    }
    conf.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(configFile));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    TestSymbols test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_symbols.moc"

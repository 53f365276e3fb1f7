#include "export/question_paper.h"

#include "utils/string_extensions.h"

#include "utils/assets.h"
#include "export/export_file.h"
#include "utils/random_source.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <QTextBoundaryFinder>
#include <QLoggingCategory>

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <tuple>

Q_LOGGING_CATEGORY(lcPaper, "orvanta.paper", QtInfoMsg)

namespace {

// ---- Reading the question records ----

// Text under key, or none when absent or null; a value that is not text is a failure.
bool optionalText(const json &object, const char *key, std::optional<QString> &out)
{
    const json *value = jsonMember(object, key);
    if (!value) {
        out.reset();
        return true;
    }
    if (!value->is_string()) {
        return false;
    }
    out = toQString(value->get<std::string>());
    return true;
}

struct Option
{
    std::optional<QString> text; // as sent
    bool correct = false;        // "is_correct" is the JSON value true
};

// ---- Fonts and styles ----

// The text styles of the paper. The styles called bold print in the same regular face: no bold
// face is embedded.
struct Style
{
    double size;
    double grey = 0; // share of red, green and blue
};
const Style kTitle{28};
const Style kSubject{20};
const Style kCount{13};
const Style kInfo{12};
const Style kBody{11};
const Style kNumber{11};
const Style kNoteLabel{10};
const Style kNote{10};
const Style kId{8, 0.4};
const Style kFooter{9, 0.4};

constexpr double kPageWidth = 595.28; // A4 portrait, points
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 20;
constexpr double kContentWidth = kPageWidth - 2 * kMargin;
constexpr double kKeyCellWidth = 120;
constexpr double kKeyCellSpacing = 30;
constexpr double kKeyRowSpacing = 10;
// Room kept above the bottom margin for "Page n of N".
constexpr double kFooterRoom = 22;

template <typename T> struct GObjectDeleter
{
    void operator()(T *object) const { g_object_unref(object); }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

double points(int pangoUnits)
{
    return double(pangoUnits) / PANGO_SCALE;
}

cairo_status_t appendBytes(void *closure, const unsigned char *data, unsigned int length)
{
    static_cast<QByteArray *>(closure)->append(reinterpret_cast<const char *>(data), qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

// Pango lays a line without a break opportunity out in time that grows with the square of its
// length: an unbroken run gets a zero-width space at a grapheme boundary every so many characters.
// Nothing of the text is dropped.
constexpr qsizetype kLongestUnbrokenRun = 200;

QString withBreakOpportunities(const QString &text)
{
    if (text.size() <= kLongestUnbrokenRun) {
        return text;
    }
    QString result;
    result.reserve(text.size() + text.size() / kLongestUnbrokenRun);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    qsizetype run = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        const QStringView cluster = QStringView(text).mid(from, next - from);
        if (cluster.front().isSpace() || cluster.front() == QChar(0x200B)) {
            run = 0;
        } else {
            if (run >= kLongestUnbrokenRun) {
                result += QChar(0x200B);
                run = 0;
            }
            run += cluster.size();
        }
        result += cluster;
        from = next;
    }
    return result;
}

// Lays text out top to bottom over as many pages as it needs.
class PaperWriter
{
public:
    PaperWriter(cairo_t *cr, PangoContext *context, QByteArray families)
        : cr_(cr), context_(context), families_(std::move(families))
    {}

    GObjectPtr<PangoLayout> layout(const QString &text, const Style &style, double width = -1,
                                   PangoAlignment alignment = PANGO_ALIGN_LEFT) const
    {
        GObjectPtr<PangoLayout> layout(pango_layout_new(context_));
        PangoFontDescription *font = pango_font_description_new();
        pango_font_description_set_family(font, families_.constData());
        pango_font_description_set_weight(font, PANGO_WEIGHT_NORMAL);
        pango_font_description_set_size(font, int(style.size * PANGO_SCALE));
        pango_layout_set_font_description(layout.get(), font);
        pango_font_description_free(font);
        // A word broken across lines gets no hyphen: the text must copy back out exactly as it went in.
        PangoAttrList *attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
        pango_layout_set_attributes(layout.get(), attributes);
        pango_attr_list_unref(attributes);
        if (width > 0) {
            pango_layout_set_width(layout.get(), int(width * PANGO_SCALE));
            pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        }
        pango_layout_set_alignment(layout.get(), alignment);
        const QByteArray utf8 = withBreakOpportunities(text).toUtf8();
        pango_layout_set_text(layout.get(), utf8.constData(), int(utf8.size()));
        if (lcPaper().isDebugEnabled()) {
            if (const int unknown = pango_layout_get_unknown_glyphs_count(layout.get()); unknown > 0) {
                qCDebug(lcPaper) << unknown << "characters have no glyph in the paper's fonts";
            }
        }
        return layout;
    }

    static double width(PangoLayout *layout)
    {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return points(logical.width);
    }

    static double height(PangoLayout *layout)
    {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return points(logical.height);
    }

    static double firstLineHeight(PangoLayout *layout)
    {
        PangoRectangle logical;
        pango_layout_line_get_extents(pango_layout_get_line_readonly(layout, 0), nullptr, &logical);
        return points(logical.height);
    }

    void space(double amount) { y_ = std::min(y_ + amount, bottom()); }

    void newPage()
    {
        drawFooter();
        cairo_show_page(cr_);
        y_ = kMargin;
        ++page_;
        ++setPage_;
    }

    // From here each page's foot reads "Page n of {pages}", counted from this page.
    void numberPages(int pages)
    {
        setPages_ = pages;
        setPage_ = 1;
    }
    // Writes the current page's number; the page itself ends with the next newPage or the document.
    void endNumbering()
    {
        drawFooter();
        setPages_ = 0;
    }
    int pageInSet() const { return setPage_; }

    // The room of a whole page, from the top margin to the foot.
    double pageRoom() const { return bottom() - kMargin; }

    // A new page unless this much room is left on the current one.
    void keepRoom(double amount)
    {
        if (y_ + amount > bottom() && y_ > kMargin) {
            newPage();
        }
    }

    void centered(const QString &text, const Style &style)
    {
        const auto lines = layout(text, style, kContentWidth, PANGO_ALIGN_CENTER);
        drawLines(lines.get(), kMargin, style);
    }

    void paragraph(PangoLayout *lines, const Style &style) { drawLines(lines, kMargin, style); }

    // A label and a text beside it that takes the rest of the line and wraps beneath itself; the
    // label sits on the first line's baseline.
    void row(PangoLayout *label, const Style &labelStyle, PangoLayout *text, const Style &textStyle)
    {
        const double labelWidth = width(label);
        double labelBottom = 0;
        int labelPage = 0;
        drawLines(text, kMargin + labelWidth, textStyle, [&](double baseline) {
            const double top = baseline - points(pango_layout_get_baseline(label));
            draw(label, kMargin, top, labelStyle);
            labelBottom = top + height(label);
            labelPage = page_;
        });
        if (labelPage == page_) {
            y_ = std::max(y_, labelBottom);
        }
    }

    // The text beside a label of this width wraps within what is left of the line.
    GObjectPtr<PangoLayout> besideLabel(PangoLayout *label, const QString &text, const Style &style) const
    {
        return layout(text, style, kContentWidth - width(label));
    }

    void rule()
    {
        keepRoom(1);
        cairo_save(cr_);
        cairo_set_source_rgb(cr_, 0.62, 0.62, 0.62);
        cairo_set_line_width(cr_, 1);
        cairo_move_to(cr_, kMargin, y_ + 0.5);
        cairo_line_to(cr_, kPageWidth - kMargin, y_ + 0.5);
        cairo_stroke(cr_);
        cairo_restore(cr_);
        y_ += 1;
    }

    // Cells of a label and a value, left to right in rows.
    void cells(const QList<std::pair<QString, QString>> &entries, const Style &labelStyle,
               const Style &valueStyle)
    {
        const int perRow =
            std::max(1, int((kContentWidth + kKeyCellSpacing) / (kKeyCellWidth + kKeyCellSpacing)));
        for (qsizetype start = 0; start < entries.size(); start += perRow) {
            struct Cell
            {
                GObjectPtr<PangoLayout> label, value;
            };
            std::vector<Cell> row;
            double ascent = 0, rowHeight = 0;
            for (qsizetype i = start; i < std::min(entries.size(), start + perRow); ++i) {
                Cell cell{layout(entries[i].first, labelStyle), layout(entries[i].second, valueStyle)};
                for (PangoLayout *part : {cell.label.get(), cell.value.get()}) {
                    ascent = std::max(ascent, points(pango_layout_get_baseline(part)));
                }
                row.push_back(std::move(cell));
            }
            for (const Cell &cell : row) {
                for (PangoLayout *part : {cell.label.get(), cell.value.get()}) {
                    rowHeight =
                        std::max(rowHeight, ascent - points(pango_layout_get_baseline(part)) + height(part));
                }
            }
            if (start > 0) {
                space(kKeyRowSpacing);
            }
            keepRoom(rowHeight);
            double x = kMargin;
            for (const Cell &cell : row) {
                draw(cell.label.get(), x, y_ + ascent - points(pango_layout_get_baseline(cell.label.get())),
                     labelStyle);
                draw(cell.value.get(), x + width(cell.label.get()),
                     y_ + ascent - points(pango_layout_get_baseline(cell.value.get())), valueStyle);
                x += kKeyCellWidth + kKeyCellSpacing;
            }
            y_ += rowHeight;
        }
    }

    // A numbered paper keeps room at each page's foot for its number.
    void reserveFooter() { footerRoom_ = kFooterRoom; }

private:
    double bottom() const { return kPageHeight - kMargin - footerRoom_; }

    void drawFooter()
    {
        if (setPages_ <= 0) {
            return;
        }
        const auto footer = layout(QStringLiteral("Page %1 of %2").arg(setPage_).arg(setPages_), kFooter,
                                   kContentWidth, PANGO_ALIGN_CENTER);
        draw(footer.get(), kMargin, kPageHeight - kMargin - height(footer.get()), kFooter);
    }

    void setColour(const Style &style) { cairo_set_source_rgb(cr_, style.grey, style.grey, style.grey); }

    void draw(PangoLayout *layout, double x, double top, const Style &style)
    {
        setColour(style);
        cairo_move_to(cr_, x, top);
        pango_cairo_show_layout(cr_, layout);
    }

    // Draws the lines from the current position down; a line that would cross the bottom margin
    // starts a new page. atFirstLine gets the first line's baseline once that line has its place.
    void drawLines(PangoLayout *layout, double x, const Style &style,
                   const std::function<void(double)> &atFirstLine = {})
    {
        PangoLayoutIter *iter = pango_layout_get_iter(layout);
        double top = y_; // where the layout's top would be on this page
        bool first = true;
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            const double lineTop = top + points(logical.y);
            const double lineHeight = points(logical.height);
            if (lineTop + lineHeight > bottom() && lineTop > kMargin) {
                newPage();
                top = kMargin - points(logical.y);
            }
            const double baseline = top + points(pango_layout_iter_get_baseline(iter));
            if (first && atFirstLine) {
                // Drawn first, so the content stream reads in the order of the page.
                atFirstLine(baseline);
            }
            first = false;
            setColour(style);
            cairo_move_to(cr_, x + points(logical.x), baseline);
            pango_cairo_show_layout_line(cr_, pango_layout_iter_get_line_readonly(iter));
            y_ = top + points(logical.y) + lineHeight;
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
    }

    cairo_t *cr_;
    PangoContext *context_;
    QByteArray families_;
    double y_ = kMargin;
    int page_ = 0;
    double footerRoom_ = 0;
    int setPage_ = 1;
    int setPages_ = 0; // 0: pages are not numbered
};

// How one set is printed. The default is the question paper of the quiz card's "Download".
struct SetLayout
{
    QString letter;         // "Set B" in the header and on the key; empty: none
    bool student = false;   // no explanations, UUID lines or key; a line for name, roll number, date
    bool keepBlocks = false; // a question and its options start a new page rather than break
    QString code;           // the print code under the set's letter; empty: none
};

// One paper: the header block, the questions and, unless for students, the answer key from a new
// page.
void drawPaper(PaperWriter &paper, const QuestionPaperDetails &details, const QList<PaperQuestion> &questions,
               const SetLayout &set)
{
    if (set.student) {
        paper.centered(QStringLiteral("Name: ________________________    Roll No.: ____________    "
                                      "Date: ______________"),
                       kInfo);
        paper.space(16);
    }
    // The header block.
    paper.centered(QStringLiteral("Quiz Questions"), kTitle);
    if (!set.letter.isEmpty()) {
        paper.space(8);
        paper.centered(set.letter, kSubject);
    }
    if (!set.code.isEmpty()) {
        paper.space(6);
        paper.centered(QStringLiteral("Print code: ") + set.code, kInfo);
    }
    paper.space(16);
    paper.centered(details.subjectName, kSubject);
    paper.space(12);
    paper.centered(QStringLiteral("Class: %1").arg(details.className), kInfo);
    paper.space(6);
    paper.centered(
        QStringLiteral("Quiz Size: %1 | Pool Size: %2").arg(details.quizSize).arg(details.poolSize), kInfo);
    if (!details.topics.isEmpty()) {
        paper.space(6);
        paper.centered(QStringLiteral("Topics: ") + details.topics.join(QStringLiteral(", ")), kBody);
    }
    paper.space(8);
    paper.centered(QStringLiteral("Total Questions: %1").arg(questions.size()), kCount);
    paper.space(20);
    paper.rule();
    paper.space(16);

    // The questions.
    QList<std::pair<QString, QString>> key;
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const PaperQuestion &question = questions[i];
        const QString label = QStringLiteral("Q%1").arg(i + 1);
        key.append({label + QStringLiteral(": "), question.answerLetter});

        const auto id = paper.layout(QStringLiteral("[UUID: %1]").arg(question.id), kId, kContentWidth);
        const auto number = paper.layout(label + QStringLiteral(". "), kNumber);
        const auto text = paper.besideLabel(number.get(), question.text, kBody);
        struct OptionRow
        {
            GObjectPtr<PangoLayout> letter, text;
        };
        std::vector<OptionRow> options;
        for (qsizetype p = 0; p < question.options.size(); ++p) {
            auto letter = paper.layout(QString(QChar(char16_t(u'A' + p))) + QStringLiteral(") "), kBody);
            auto option = paper.besideLabel(letter.get(), question.options[p], kBody);
            options.push_back({std::move(letter), std::move(option)});
        }
        const double idRoom = set.student ? 0 : PaperWriter::height(id.get()) + 4;
        double block = idRoom + std::max(PaperWriter::height(number.get()), PaperWriter::height(text.get())) + 8;
        for (const OptionRow &option : options) {
            block += std::max(PaperWriter::height(option.letter.get()), PaperWriter::height(option.text.get())) + 4;
        }
        // The explanation belongs to its question: it never opens the next page alone.
        const bool explained = !set.student && !question.explanation.isEmpty();
        GObjectPtr<PangoLayout> noteLabel, note;
        double explainedBlock = block;
        if (explained) {
            noteLabel = paper.layout(QStringLiteral("Explanation: "), kNoteLabel);
            note = paper.besideLabel(noteLabel.get(), question.explanation, kNote);
            explainedBlock += 6 + std::max(PaperWriter::height(noteLabel.get()), PaperWriter::height(note.get()));
        }
        if (set.keepBlocks && explainedBlock <= paper.pageRoom()) {
            // The question, its options and its explanation on one page.
            paper.keepRoom(explainedBlock);
        } else if (set.keepBlocks && block <= paper.pageRoom()) {
            // The question and its options on one page.
            paper.keepRoom(block);
        } else {
            // The UUID line stays on the page of the question's first line.
            paper.keepRoom(idRoom + PaperWriter::firstLineHeight(text.get()));
        }
        if (!set.student) {
            paper.paragraph(id.get(), kId);
            paper.space(4);
        }
        paper.row(number.get(), kNumber, text.get(), kBody);
        paper.space(8);
        for (const OptionRow &option : options) {
            paper.row(option.letter.get(), kBody, option.text.get(), kBody);
            paper.space(4);
        }
        if (explained) {
            paper.space(6);
            paper.row(noteLabel.get(), kNoteLabel, note.get(), kNote);
        }
        paper.space(16);
    }
    if (set.student) {
        return;
    }

    // The answer key, from a page of its own; a long key continues on further pages.
    paper.newPage();
    paper.centered(QStringLiteral("Answer Key"), kTitle);
    if (!set.letter.isEmpty()) {
        paper.space(8);
        paper.centered(set.letter, kSubject);
    }
    paper.space(20);
    paper.rule();
    paper.space(20);
    paper.cells(key, kInfo, kNumber);
}

// The answer keys of the sets of one print: a header, then each set's letter and key, a set kept on
// one page whenever it fits.
void drawKeys(PaperWriter &paper, const QuestionPaperDetails &details, const QList<QList<PaperQuestion>> &sets,
              const QString &code)
{
    paper.centered(QStringLiteral("Answer Keys"), kTitle);
    paper.space(16);
    paper.centered(details.subjectName, kSubject);
    paper.space(12);
    paper.centered(QStringLiteral("Class: %1").arg(details.className), kInfo);
    if (!code.isEmpty()) {
        paper.space(6);
        paper.centered(QStringLiteral("Print code: ") + code, kInfo);
    }
    paper.space(20);
    paper.rule();
    paper.space(16);
    const int perRow = std::max(1, int((kContentWidth + kKeyCellSpacing) / (kKeyCellWidth + kKeyCellSpacing)));
    for (qsizetype s = 0; s < sets.size(); ++s) {
        QList<std::pair<QString, QString>> key;
        for (qsizetype i = 0; i < sets[s].size(); ++i) {
            key.append({QStringLiteral("Q%1: ").arg(i + 1), sets[s][i].answerLetter});
        }
        const auto letter = paper.layout(QStringLiteral("Set ") + paperSetLetter(int(s)), kSubject, kContentWidth);
        const auto cell = paper.layout(QStringLiteral("Q1: A"), kInfo);
        const qsizetype rows = (key.size() + perRow - 1) / perRow;
        const double block = PaperWriter::height(letter.get()) + 10 +
                             double(rows) * (PaperWriter::height(cell.get()) + kKeyRowSpacing);
        paper.keepRoom(std::min(block, paper.pageRoom()));
        paper.paragraph(letter.get(), kSubject);
        paper.space(10);
        paper.cells(key, kInfo, kNumber);
        paper.space(24);
    }
}

} // namespace

// ---- Questions ----

std::optional<QList<PaperQuestion>> preparePaperQuestions(const json &questions, RandomSource &random,
                                                          QString *error)
{
    int number = 0;
    auto fail = [&](const QString &reason) -> std::optional<QList<PaperQuestion>> {
        if (error) {
            *error = QStringLiteral("Question %1: %2").arg(number).arg(reason);
        }
        return std::nullopt;
    };
    if (!questions.is_array()) {
        return fail(QStringLiteral("the questions are not a list"));
    }
    QList<PaperQuestion> prepared;
    for (const json &record : questions) {
        ++number;
        if (!record.is_object()) {
            return fail(QStringLiteral("not an object"));
        }
        PaperQuestion question;
        const json *id = jsonMember(record, "question_id");
        if (!id) {
            id = jsonMember(record, "id");
        }
        question.id = id ? jsonText(*id) : QStringLiteral("0");

        std::optional<QString> text, explanation;
        if (!optionalText(record, "question_text", text) ||
            !optionalText(record, "explanation", explanation)) {
            return fail(QStringLiteral("the text or the explanation is not text"));
        }
        question.text = text.value_or(QStringLiteral("No question text"));
        question.explanation = explanation.value_or(QString());

        std::vector<Option> options;
        if (const json *list = jsonMember(record, "options")) {
            if (!list->is_array()) {
                return fail(QStringLiteral("the options are not a list"));
            }
            for (const json &entry : *list) {
                Option option;
                if (!entry.is_object() || !optionalText(entry, "text", option.text)) {
                    return fail(QStringLiteral("an option is not an object with a text"));
                }
                // True/false questions carry "tf" in their third and fourth option: a placeholder,
                // not a choice to print.
                if (option.text && option.text->trimmed().toLower() == QLatin1String("tf")) {
                    continue;
                }
                const auto correct = entry.find("is_correct");
                option.correct = correct != entry.end() && correct->is_boolean() && correct->get<bool>();
                options.push_back(std::move(option));
            }
        }

        // The key names the first option, after shuffling, whose text is the correct option's text.
        const auto correct =
            std::find_if(options.cbegin(), options.cend(), [](const Option &o) { return o.correct; });
        const QString correctText = correct == options.cend() ? QString() : correct->text.value_or(QString());
        shuffle(options, random);
        for (qsizetype p = 0; p < qsizetype(options.size()); ++p) {
            if (question.answerLetter.isEmpty() && options[p].text == correctText) {
                question.answerLetter = QChar(char16_t(u'A' + p));
            }
            question.options << options[p].text.value_or(QStringLiteral("No text"));
        }
        prepared << question;
    }
    return prepared;
}

// ---- Fonts ----

QMap<QString, QString> UnicodeFonts::assetFiles()
{
    return {
        {QStringLiteral("latin"), Assets::path(QStringLiteral("fonts/NotoSans-Regular.ttf"))},
        {QStringLiteral("gurmukhi"), Assets::path(QStringLiteral("fonts/NotoSansGurmukhi-Regular.ttf"))},
        {QStringLiteral("devanagari"), Assets::path(QStringLiteral("fonts/NotoSansDevanagari-Regular.ttf"))},
        {QStringLiteral("math"), Assets::path(QStringLiteral("fonts/NotoSansMath-Regular.ttf"))},
        {QStringLiteral("symbols"), Assets::path(QStringLiteral("fonts/NotoSansSymbols-Regular.ttf"))},
        {QStringLiteral("symbols2"), Assets::path(QStringLiteral("fonts/NotoSansSymbols2-Regular.ttf"))}};
}

const QStringList &UnicodeFonts::roles()
{
    // The three scripts' faces first, then the faces of the signs a question may hold (→, ⇌, ∛, ∈).
    static const QStringList roles{QStringLiteral("latin"),    QStringLiteral("gurmukhi"),
                                   QStringLiteral("devanagari"), QStringLiteral("math"),
                                   QStringLiteral("symbols"),  QStringLiteral("symbols2")};
    return roles;
}

std::optional<UnicodeFonts> UnicodeFonts::load(const QMap<QString, QString> &files)
{
    UnicodeFonts fonts;
    fonts.config_.reset(FcConfigCreate(), FcConfigDestroy);
    if (!fonts.config_) {
        return std::nullopt;
    }
    for (const QString &role : roles()) {
        const QString file = files.value(role);
        const QByteArray path = QFile::encodeName(file);
        FcFontSet *before = FcConfigGetFonts(fonts.config_.get(), FcSetApplication);
        const int count = before ? before->nfont : 0;
        if (file.isEmpty() || !QFileInfo(file).isFile() ||
            !FcConfigAppFontAddFile(fonts.config_.get(),
                                    reinterpret_cast<const FcChar8 *>(path.constData()))) {
            qCWarning(lcPaper).noquote() << "Font not loaded:" << role << file;
            return std::nullopt;
        }
        FcFontSet *after = FcConfigGetFonts(fonts.config_.get(), FcSetApplication);
        FcChar8 *family = nullptr;
        if (!after || after->nfont <= count ||
            FcPatternGetString(after->fonts[count], FC_FAMILY, 0, &family) != FcResultMatch) {
            qCWarning(lcPaper).noquote() << "Not a font:" << role << file;
            return std::nullopt;
        }
        fonts.families_.insert(role, QString::fromUtf8(reinterpret_cast<const char *>(family)));
    }
    return fonts;
}

QString UnicodeFonts::fallbackChain() const
{
    QStringList chain;
    for (const QString &role : roles()) {
        chain << families_.value(role);
    }
    return chain.join(u',');
}

// ---- The paper ----

namespace {

using DrawDocument = std::function<void(cairo_t *cr, PangoContext *context, const QByteArray &families)>;

// One PDF document on A4 pages, drawn by draw with the paper's fonts.
QuestionPaperResult renderDocument(const QString &subjectName, const UnicodeFonts &fonts, const DrawDocument &draw)
{
    QByteArray pdf;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_pdf_surface_create_for_stream(appendBytes, &pdf, kPageWidth, kPageHeight),
        cairo_surface_destroy);
    cairo_pdf_surface_set_metadata(
        surface.get(), CAIRO_PDF_METADATA_TITLE,
        // cairo refuses a title holding a noncharacter, and with it the whole paper.
        StringExtension::withoutNoncharacters(QStringLiteral("Quiz Questions: %1").arg(subjectName))
            .toUtf8()
            .constData());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Orvanta Teacher");
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);

    // The paper's own font map over the private configuration; the interface's stays as it is.
    GObjectPtr<PangoFontMap> fontMap(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
    if (!fontMap) {
        return {{}, QStringLiteral("No FreeType font map")};
    }
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap.get()), fonts.config());
    GObjectPtr<PangoContext> context(pango_font_map_create_context(fontMap.get()));
    pango_cairo_update_context(cr.get(), context.get());
    pango_cairo_context_set_resolution(context.get(), 72); // sizes are points
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    cairo_font_options_t *options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context.get(), options);
    cairo_font_options_destroy(options);

    draw(cr.get(), context.get(), fonts.fallbackChain().toUtf8());

    cr.reset();
    cairo_surface_finish(surface.get());
    if (const cairo_status_t status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS) {
        return {{},
                QStringLiteral("PDF not written: %1").arg(QString::fromUtf8(cairo_status_to_string(status)))};
    }
    return {pdf, {}};
}

// How many pages the set takes: laid out once on pages that are thrown away.
int pagesOf(PangoContext *context, const QByteArray &families, const std::function<void(PaperWriter &)> &draw)
{
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> scratch(
        cairo_pdf_surface_create_for_stream(nullptr, nullptr, kPageWidth, kPageHeight), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(scratch.get()), cairo_destroy);
    PaperWriter paper(cr.get(), context, families);
    paper.reserveFooter();
    draw(paper);
    return paper.pageInSet();
}

// A document numbered "Page n of N" from its first page, drawn by draw.
DrawDocument numbered(const std::function<void(PaperWriter &)> &draw)
{
    return [draw](cairo_t *cr, PangoContext *context, const QByteArray &families) {
        PaperWriter paper(cr, context, families);
        paper.reserveFooter();
        paper.numberPages(pagesOf(context, families, draw));
        draw(paper);
        paper.endNumbering();
    };
}

// The option order shuffled; the key names the first option, after shuffling, with the correct
// option's text.
void shuffleOptions(PaperQuestion &question, RandomSource &random)
{
    const qsizetype answer = question.answerLetter.isEmpty() ? -1 : question.answerLetter.front().unicode() - u'A';
    const QString correct = question.options.value(answer);
    shuffle(question.options, random);
    if (answer >= 0 && answer < question.options.size()) {
        question.answerLetter = paperSetLetter(int(question.options.indexOf(correct)));
    }
}

// Draws nothing at random: options keep the server's order.
class NoShuffle final : public RandomSource
{
public:
    int bounded(int bound) override { return bound - 1; }
};

} // namespace

QuestionPaperResult renderQuestionPaper(const QuestionPaperDetails &details,
                                        const QList<PaperQuestion> &questions, const UnicodeFonts &fonts)
{
    return renderDocument(details.subjectName, fonts,
                          [&](cairo_t *cr, PangoContext *context, const QByteArray &families) {
                              PaperWriter paper(cr, context, families);
                              drawPaper(paper, details, questions, {});
                          });
}

int paperUnknownGlyphs(const QString &text, const UnicodeFonts &fonts)
{
    int unknown = -1;
    renderDocument(QString(), fonts, [&](cairo_t *cr, PangoContext *context, const QByteArray &families) {
        const PaperWriter paper(cr, context, families);
        unknown = pango_layout_get_unknown_glyphs_count(paper.layout(text, kBody, kContentWidth).get());
    });
    return unknown;
}

// ---- Paper sets ----

QString paperSetLetter(int index)
{
    return QString(QChar(char16_t(u'A' + index)));
}

QList<QList<PaperQuestion>> paperSets(const QList<PaperQuestion> &questions, int count, RandomSource &random)
{
    count = std::clamp(count, 1, kMaxPaperSets);
    QList<QList<PaperQuestion>> sets{questions};
    QList<QList<qsizetype>> orders;
    QList<qsizetype> order(questions.size());
    std::iota(order.begin(), order.end(), 0);
    orders << order;
    // n questions have n! orders; a few draws find an unused one whenever there are enough.
    qsizetype possible = 1;
    for (qsizetype n = 2; n <= questions.size() && possible < kMaxPaperSets; ++n) {
        possible *= n;
    }
    for (int s = 1; s < count; ++s) {
        for (int attempt = 0; attempt < 64; ++attempt) {
            shuffle(order, random);
            if (!orders.contains(order) || orders.size() >= possible) {
                break;
            }
        }
        orders << order;
        QList<PaperQuestion> set;
        for (const qsizetype from : std::as_const(order)) {
            PaperQuestion question = questions[from];
            shuffleOptions(question, random);
            set << question;
        }
        sets << set;
    }
    return sets;
}

PaperSetsResult renderPaperSets(const QuestionPaperDetails &details, const QList<QList<PaperQuestion>> &sets,
                                const PaperPrintOptions &options, const UnicodeFonts &fonts, const QString &code)
{
    auto layoutOf = [&](qsizetype index) {
        return SetLayout{sets.size() > 1 ? QStringLiteral("Set ") + paperSetLetter(int(index)) : QString(),
                         options.copy == PaperCopy::Student, true, code};
    };
    // Draws the sets from first to last into one document, each from a new page and numbered
    // within itself.
    auto drawSets = [&](qsizetype first, qsizetype last) {
        return [&, first, last](cairo_t *cr, PangoContext *context, const QByteArray &families) {
            PaperWriter paper(cr, context, families);
            paper.reserveFooter();
            for (qsizetype index = first; index <= last; ++index) {
                const SetLayout set = layoutOf(index);
                if (index > first) {
                    paper.newPage();
                }
                paper.numberPages(pagesOf(context, families, [&](PaperWriter &scratch) {
                    drawPaper(scratch, details, sets[index], set);
                }));
                drawPaper(paper, details, sets[index], set);
                paper.endNumbering();
            }
        };
    };
    PaperSetsResult result;
    const bool together = options.oneFile || sets.size() == 1;
    for (qsizetype first = 0; first < sets.size(); first += together ? sets.size() : 1) {
        const qsizetype last = together ? sets.size() - 1 : first;
        QuestionPaperResult document = renderDocument(details.subjectName, fonts, drawSets(first, last));
        if (!document.ok()) {
            return {{}, document.error};
        }
        result.pdfs << document.pdf;
    }
    return result;
}

QStringList paperSetFileNames(const QString &subjectName, const QString &className, const QDateTime &now,
                              const PaperPrintOptions &options)
{
    const int sets = std::clamp(options.sets, 1, kMaxPaperSets);
    if (sets == 1) {
        return {questionPaperFileName(subjectName, className, now)};
    }
    const QString time = fileTimestamp(now);
    auto name = [&](const QString &which) {
        return fitFileName({safeFileNamePart(subjectName), safeFileNamePart(className)},
                           [&](const QStringList &parts) {
                               return QStringLiteral("Quiz_%1_%2_%3_%4.pdf").arg(parts[0], parts[1], which, time);
                           });
    };
    if (options.oneFile) {
        return {name(QStringLiteral("Sets_A-") + paperSetLetter(sets - 1))};
    }
    QStringList names;
    for (int index = 0; index < sets; ++index) {
        names << name(QStringLiteral("Set_") + paperSetLetter(index));
    }
    return names;
}

QuestionPaperResult generateQuestionPaper(const QuestionPaperDetails &details, const json &questions,
                                          RandomSource &random)
{
    const std::optional<UnicodeFonts> fonts = UnicodeFonts::load();
    if (!fonts) {
        return {{}, kFontsError};
    }
    QString error;
    const std::optional<QList<PaperQuestion>> prepared = preparePaperQuestions(questions, random, &error);
    if (!prepared) {
        return {{}, error};
    }
    return renderQuestionPaper(details, *prepared, *fonts);
}

QFuture<SavedFile> saveQuestionPaper(QuestionPaperDetails details, QList<PaperQuestion> questions,
                                     QMap<QString, QString> fontFiles, QString folder, QString fileName)
{
    // A plain function, not a coroutine: GCC 12 destroys a lambda made inside a co_await twice.
    return QtConcurrent::run([details = std::move(details), questions = std::move(questions),
                              fontFiles = std::move(fontFiles), folder = std::move(folder),
                              fileName = std::move(fileName)] {
        const std::optional<UnicodeFonts> fonts = UnicodeFonts::load(fontFiles);
        if (!fonts) {
            return SavedFile{{}, kFontsError};
        }
        const QuestionPaperResult paper = renderQuestionPaper(details, questions, *fonts);
        if (!paper.ok()) {
            return SavedFile{{}, paper.error};
        }
        SavedFile saved;
        saved.path = writeExportFile(folder, fileName, paper.pdf, &saved.error, &saved.words);
        return saved;
    });
}

QString questionPaperFileName(const QString &subjectName, const QString &className, const QDateTime &now)
{
    const QString time = fileTimestamp(now);
    return fitFileName({safeFileNamePart(subjectName), safeFileNamePart(className)}, [&](const QStringList &parts) {
        return QStringLiteral("Quiz_%1_%2_%3.pdf").arg(parts[0], parts[1], time);
    });
}

QFuture<SavedFiles> savePaperSets(PaperSetsJob job, QMap<QString, QString> fontFiles, QString folder, QDateTime now)
{
    // A plain function, not a coroutine: GCC 12 destroys a lambda made inside a co_await twice.
    return QtConcurrent::run([job = std::move(job), fontFiles = std::move(fontFiles), folder = std::move(folder),
                              now = std::move(now)] {
        const std::optional<UnicodeFonts> fonts = UnicodeFonts::load(fontFiles);
        if (!fonts) {
            return SavedFiles{{}, kFontsError};
        }
        const QuestionPaperDetails &details = job.details;
        QList<std::pair<QString, QByteArray>> files;
        if (job.papers) {
            const PaperSetsResult printed = renderPaperSets(details, job.sets, job.options, *fonts, job.code);
            if (!printed.ok()) {
                return SavedFiles{{}, printed.error};
            }
            const QStringList names =
                paperSetFileNames(details.subjectName, details.className, now, job.options);
            for (qsizetype i = 0; i < names.size() && i < printed.pdfs.size(); ++i) {
                files.append({names[i], printed.pdfs[i]});
            }
        }
        if (job.keys) {
            const QuestionPaperResult keys = renderSetKeys(details, job.sets, job.code, *fonts);
            if (!keys.ok()) {
                return SavedFiles{{}, keys.error};
            }
            files.append({paperSetKeysFileName(details.subjectName, details.className, now, int(job.sets.size())),
                          keys.pdf});
        }
        return writeExportFiles(folder, files);
    });
}

QuestionPaperResult renderSetKeys(const QuestionPaperDetails &details, const QList<QList<PaperQuestion>> &sets,
                                  const QString &code, const UnicodeFonts &fonts)
{
    return renderDocument(details.subjectName, fonts,
                          numbered([&](PaperWriter &paper) { drawKeys(paper, details, sets, code); }));
}

QString paperSetKeysFileName(const QString &subjectName, const QString &className, const QDateTime &now, int sets)
{
    sets = std::clamp(sets, 1, kMaxPaperSets);
    const QString which = sets == 1 ? QStringLiteral("Set_A_Keys")
                                    : QStringLiteral("Sets_A-%1_Keys").arg(paperSetLetter(sets - 1));
    const QString time = fileTimestamp(now);
    return fitFileName({safeFileNamePart(subjectName), safeFileNamePart(className)}, [&](const QStringList &parts) {
        return QStringLiteral("Quiz_%1_%2_%3_%4.pdf").arg(parts[0], parts[1], which, time);
    });
}

std::optional<QList<PaperQuestion>> questionsForPrint(const json &records, QString *error)
{
    NoShuffle serverOrder;
    std::optional<QList<PaperQuestion>> questions = preparePaperQuestions(records, serverOrder, error);
    if (!questions) {
        return std::nullopt;
    }
    // Whole-number ids by their value, then any others by their text; equal ids keep the server's order.
    auto key = [](const QString &id) {
        bool whole = false;
        const qlonglong value = id.toLongLong(&whole);
        return std::tuple(whole ? 0 : 1, whole ? value : 0, whole ? QString() : id);
    };
    std::stable_sort(questions->begin(), questions->end(),
                     [&](const PaperQuestion &a, const PaperQuestion &b) { return key(a.id) < key(b.id); });
    return questions;
}

QList<QList<PaperQuestion>> setsOfPrint(QList<PaperQuestion> questionsById, int count, quint32 seed)
{
    StableRandom random(seed);
    for (PaperQuestion &question : questionsById) {
        shuffleOptions(question, random);
    }
    return paperSets(questionsById, count, random);
}

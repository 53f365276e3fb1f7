#include "controllers/quiz_list_controller.h"

#include "utils/clock.h"
#include "utils/date_time.h"
#include "export/export_file.h"
#include "export/print_code.h"
#include "services/notification_service.h"
#include "services/preference_store.h"
#include "utils/random_source.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

Q_LOGGING_CATEGORY(lcQuizList, "orvanta.quizlist", QtInfoMsg)

namespace {

const QString kUnknown = QStringLiteral("Unknown");
const QString kPaperFailed = QStringLiteral("Failed to generate PDF. Please try again.");

// A present value as text, the way it came; absent when missing or null.
QString asText(const json *value, const QString &absent = QString())
{
    return value ? jsonText(*value) : absent;
}

// The card's title: the first subject's name.
QString subjectOf(const json &quiz)
{
    const json *subjects = jsonMember(quiz, "subjects");
    if (!subjects || !subjects->is_array() || subjects->empty()) {
        return kUnknown;
    }
    return asText(jsonMember(subjects->front(), "subject"), kUnknown);
}

QStringList topicsOf(const json &quiz)
{
    QStringList names;
    if (const json *topics = jsonMember(quiz, "topics"); topics && topics->is_array()) {
        for (const json &topic : *topics) {
            names << asText(jsonMember(topic, "topic"), kUnknown);
        }
    }
    return names;
}

// An integer member: 0 when absent, none when it is something else.
std::optional<qint64> integerOr0(const json &quiz, const char *key)
{
    const json *value = jsonMember(quiz, key);
    if (!value) {
        return 0;
    }
    if (!value->is_number_integer()) {
        return std::nullopt;
    }
    return value->get<qint64>();
}

std::optional<qint64> quizIdOf(const json &quiz)
{
    const json *value = jsonMember(quiz, "quiz_id");
    return value && value->is_number_integer() ? std::optional(value->get<qint64>()) : std::nullopt;
}

QVariant number(qint64 value)
{
    return value == qint64(int(value)) ? QVariant(int(value)) : QVariant(value);
}

// The number of the first "Class {digits}" in a title, without leading zeros.
std::optional<QString> classNumberIn(const QString &title)
{
    static const QRegularExpression pattern(QStringLiteral("Class (\\d+)"));
    const QRegularExpressionMatch match = pattern.match(title);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    QString digits = match.captured(1);
    while (digits.size() > 1 && digits.startsWith(u'0')) {
        digits.remove(0, 1);
    }
    return digits;
}

// Compares two numbers written in ASCII digits without leading zeros, of any length.
int compareNumbers(const QString &a, const QString &b)
{
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b);
}

} // namespace

// ---- The rows ----

QuizRowModel::QuizRowModel(QuizListController *controller) : controller_(controller)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

int QuizRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant QuizRowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const Row &row = rows_.at(index.row());
    const QuizGroup &group = controller_->groupedQuizzes().at(row.group);
    switch (role) {
    case KindRole:
        return row.index < 0 ? QStringLiteral("header") : QStringLiteral("card");
    case TitleRole:
        return group.title;
    case ExpandedRole:
        return controller_->expandedClasses().contains(group.title);
    case GroupRole:
        return row.group;
    case IndexRole:
        return row.index;
    case QuizRole:
        return row.index < 0 ? QVariant()
                             : QVariant(QuizListController::quizCard(group.quizzes.at(row.index), group.title));
    case LastRole:
        return row.index >= 0 && row.index == group.quizzes.size() - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> QuizRowModel::roleNames() const
{
    return {{KindRole, "kind"},   {TitleRole, "title"}, {ExpandedRole, "expanded"}, {GroupRole, "group"},
            {IndexRole, "index"}, {QuizRole, "quiz"},   {LastRole, "last"}};
}

int QuizRowModel::headerRow(int group) const
{
    for (qsizetype row = 0; row < rows_.size(); ++row) {
        if (rows_[row].group == group && rows_[row].index < 0) {
            return int(row);
        }
    }
    return -1;
}

int QuizRowModel::rowOfQuiz(qint64 quizId) const
{
    for (qsizetype row = 0; row < rows_.size(); ++row) {
        if (rows_[row].index < 0) {
            continue;
        }
        const QuizRecord &quiz = controller_->groupedQuizzes().at(rows_[row].group).quizzes.at(rows_[row].index);
        if (quiz.quizId == quizId) {
            return int(row);
        }
    }
    return -1;
}

void QuizRowModel::rebuild()
{
    beginResetModel();
    rows_.clear();
    const QList<QuizGroup> &groups = controller_->groupedQuizzes();
    for (qsizetype g = 0; g < groups.size(); ++g) {
        rows_.append({int(g), -1});
        if (controller_->expandedClasses().contains(groups[g].title)) {
            for (qsizetype i = 0; i < groups[g].quizzes.size(); ++i) {
                rows_.append({int(g), int(i)});
            }
        }
    }
    endResetModel();
}

void QuizRowModel::open(int group)
{
    const int header = headerRow(group);
    const int count = int(controller_->groupedQuizzes().at(group).quizzes.size());
    Q_EMIT dataChanged(index(header), index(header), {ExpandedRole});
    if (count == 0) {
        return;
    }
    beginInsertRows({}, header + 1, header + count);
    QList<Row> cards;
    cards.reserve(count);
    for (int i = 0; i < count; ++i) {
        cards.append({group, i});
    }
    rows_.insert(header + 1, count, Row{});
    std::copy(cards.cbegin(), cards.cend(), rows_.begin() + header + 1);
    endInsertRows();
}

void QuizRowModel::close(int group)
{
    const int header = headerRow(group);
    Q_EMIT dataChanged(index(header), index(header), {ExpandedRole});
    int last = header;
    while (last + 1 < rows_.size() && rows_[last + 1].group == group) {
        ++last;
    }
    if (last == header) {
        return;
    }
    beginRemoveRows({}, header + 1, last);
    rows_.remove(header + 1, last - header);
    endRemoveRows();
}

// ---- The controller ----

QuizListController::QuizListController(QObject *parent)
    : QuizListController(nullptr, nullptr, Clock::system(), RandomSource::system(), parent)
{}

QuizListController::QuizListController(ApiClient *api, FolderPicker *folderPicker, const Clock &clock,
                                       RandomSource &random, QObject *parent)
    : LoadingController(api, parent), folderPicker_(folderPicker), clock_(&clock), random_(&random)
{}

void QuizListController::setFolderPicker(FolderPicker *picker)
{
    if (folderPicker_ != picker) {
        folderPicker_ = picker;
        Q_EMIT folderPickerChanged();
    }
}

void QuizListController::componentComplete()
{
    refresh();
}

QCoro::Task<> QuizListController::fetchQuizzes()
{
    LoadWords words{
        QStringLiteral("Failed to load quizzes"),
        {{401, QStringLiteral("Unauthorized access")}, {404, QStringLiteral("No quizzes found")}}};
    co_await load(QStringLiteral("/teacher/quizzes"), std::move(words), [this](const json &data) {
        if (!data.is_array()) {
            return false;
        }
        groupQuizzes(data);
        return true;
    });
}

void QuizListController::refresh()
{
    fetchQuizzes();
}

QString QuizListController::groupTitle(const json &quiz)
{
    const QString classNumber = asText(jsonMember(quiz, "class_number"));
    const QString section = asText(jsonMember(quiz, "class_section"));
    if (classNumber.isEmpty()) {
        return QStringLiteral("Unknown Class");
    }
    return section.isEmpty() ? QStringLiteral("Class %1").arg(classNumber)
                             : QStringLiteral("Class %1 %2").arg(classNumber, section);
}

bool QuizListController::groupComesBefore(const QString &a, const QString &b)
{
    const std::optional<QString> numberA = classNumberIn(a);
    const std::optional<QString> numberB = classNumberIn(b);
    if (numberA && numberB) {
        if (const int order = compareNumbers(*numberA, *numberB); order != 0) {
            return order < 0;
        }
    }
    return a < b; // UTF-16 code units
}

void QuizListController::groupQuizzes(const json &quizzes)
{
    QList<QuizGroup> groups;
    QHash<QString, qsizetype> rowOf;
    for (const json &quiz : quizzes) {
        const QString title = groupTitle(quiz);
        auto row = rowOf.constFind(title);
        if (row == rowOf.cend()) {
            row = rowOf.insert(title, groups.size());
            groups.append(QuizGroup{title, {}});
        }
        groups[*row].quizzes.append(quizRecord(quiz));
    }
    // Merge-based: memory-safe even for titles that the rule cannot order consistently.
    std::stable_sort(groups.begin(), groups.end(), [](const QuizGroup &a, const QuizGroup &b) {
        return groupComesBefore(a.title, b.title);
    });

    groups_ = std::move(groups);
    expanded_.clear();
    if (!groups_.isEmpty()) {
        expanded_.insert(groups_.front().title);
    }
    model_.rebuild();
    Q_EMIT groupsChanged();
}

QStringList QuizListController::expandedClassList() const
{
    QStringList titles;
    for (const QuizGroup &group : groups_) {
        if (expanded_.contains(group.title)) {
            titles << group.title;
        }
    }
    return titles;
}

void QuizListController::announceExpansion(const QSet<QString> &before)
{
    for (qsizetype group = 0; group < groups_.size(); ++group) {
        const bool wasOpen = before.contains(groups_[group].title);
        const bool isOpen = expanded_.contains(groups_[group].title);
        if (wasOpen && !isOpen) {
            model_.close(int(group));
        } else if (!wasOpen && isOpen) {
            model_.open(int(group));
        }
    }
    Q_EMIT groupsChanged();
}

void QuizListController::toggleClass(const QString &title)
{
    const QSet<QString> before = expanded_;
    if (!expanded_.remove(title)) {
        expanded_.insert(title);
    }
    announceExpansion(before);
}

void QuizListController::expandAll()
{
    const QSet<QString> before = expanded_;
    for (const QuizGroup &group : groups_) {
        expanded_.insert(group.title);
    }
    announceExpansion(before);
}

void QuizListController::collapseAll()
{
    const QSet<QString> before = expanded_;
    expanded_.clear();
    announceExpansion(before);
}

QString QuizListController::formatDate(const json &value)
{
    return value.is_string() ? formatDate(toQString(value.get<std::string>())) : kUnknown;
}

QString QuizListController::formatDate(const QString &text)
{
    const std::optional<QDateTime> moment = parseDateTime(text);
    if (!moment) {
        return kUnknown;
    }
    return QLocale(QLocale::English).toString(moment->toLocalTime(), QStringLiteral("d MMM, yyyy"));
}

QuizRecord QuizListController::quizRecord(const json &quiz)
{
    const json *created = jsonMember(quiz, "created_date");
    const QString quizSize = asText(jsonMember(quiz, "quiz_size"), QStringLiteral("0"));
    QuizRecord record;
    record.quizId = quizIdOf(quiz);
    if (const json *id = jsonMember(quiz, "quiz_id")) {
        record.idText = jsonText(*id);
    }
    record.subject = subjectOf(quiz);
    record.topics = topicsOf(quiz);
    record.language = asText(jsonMember(quiz, "language"));
    record.quizSizeText = quizSize;
    record.poolSizeText = asText(jsonMember(quiz, "pool_size"), QStringLiteral("0"));
    record.attemptsText = asText(jsonMember(quiz, "total_attempts"), QStringLiteral("0")) + u'/' +
                          asText(jsonMember(quiz, "class_size"), QStringLiteral("0"));
    record.averageText = asText(jsonMember(quiz, "average_marks"), QStringLiteral("0")) + u'/' + quizSize;
    if (created && created->is_string()) {
        record.created = toQString(created->get<std::string>());
    }
    record.quizSize = integerOr0(quiz, "quiz_size");
    record.poolSize = integerOr0(quiz, "pool_size");
    return record;
}

QVariantMap QuizListController::quizCard(const json &quiz)
{
    return quizCard(quizRecord(quiz), groupTitle(quiz));
}

QVariantMap QuizListController::quizCard(const QuizRecord &quiz, const QString &groupTitle)
{
    // What the card's three actions act on, for a screen reader that reads one button of many.
    const QString about =
        QStringLiteral("%1, %2, quiz %3").arg(quiz.subject, groupTitle, quiz.idText.value_or(kUnknown));
    static const QHash<QString, QString> languageChips = {{QStringLiteral("English"), QStringLiteral("English")},
                                                           {QStringLiteral("Punjabi"), QStringLiteral("ਪੰਜਾਬੀ")},
                                                           {QStringLiteral("Hindi"), QStringLiteral("हिंदी")}};
    return {
        {QStringLiteral("title"), quiz.subject},
        {QStringLiteral("about"), about},
        {QStringLiteral("languageText"), languageChips.value(quiz.language)},
        {QStringLiteral("downloadDescription"), QStringLiteral("Download paper for ") + about},
        {QStringLiteral("resultsDescription"), QStringLiteral("Results for ") + about},
        {QStringLiteral("reviewDescription"), QStringLiteral("Review ") + about},
        {QStringLiteral("printDescription"), QStringLiteral("Print sets for ") + about},
        {QStringLiteral("quizSizeText"), QStringLiteral("Quiz : ") + quiz.quizSizeText},
        {QStringLiteral("poolSizeText"), QStringLiteral("Total : ") + quiz.poolSizeText},
        {QStringLiteral("topics"), quiz.topics},
        {QStringLiteral("attempts"), quiz.attemptsText},
        {QStringLiteral("average"), quiz.averageText},
        {QStringLiteral("idText"), QStringLiteral("ID: ") + quiz.idText.value_or(QString())},
        {QStringLiteral("createdDate"), quiz.created ? formatDate(*quiz.created) : kUnknown},
        {QStringLiteral("quizId"), quiz.quizId ? number(*quiz.quizId) : QVariant()},
        {QStringLiteral("hasActions"), quiz.quizId.has_value()},
    };
}

double QuizListController::cardWidth(double windowWidth)
{
    const double available = windowWidth - 88;
    if (windowWidth <= 1300) {
        return available / 1.4;
    }
    return windowWidth <= 1700 ? available / 1.6 : available / 2;
}

const QuizRecord *QuizListController::quizAt(int group, int index) const
{
    if (group < 0 || group >= groups_.size() || index < 0 || index >= groups_[group].quizzes.size()) {
        return nullptr;
    }
    return &groups_[group].quizzes[index];
}

QVariantMap QuizListController::resultsNavigation(int group, int index) const
{
    const QuizRecord *quiz = quizAt(group, index);
    if (!quiz) {
        return {};
    }
    return {
        {QStringLiteral("quizId"), quiz->quizId ? number(*quiz->quizId) : QVariant()},
        {QStringLiteral("quizSize"), number(quiz->quizSize.value_or(0))},
        {QStringLiteral("quizTitle"), quiz->subject},
        {QStringLiteral("className"), groups_[group].title},
        {QStringLiteral("subjectName"), quiz->subject},
        {QStringLiteral("topics"), quiz->topics},
    };
}

void QuizListController::setDownloading(bool downloading)
{
    if (isDownloading_ != downloading) {
        isDownloading_ = downloading;
        Q_EMIT downloadingChanged();
    }
}

QCoro::Task<PaperDownload> QuizListController::downloadQuizPDF(QuestionPaperDetails details, qint64 quizId)
{
    QPointer<QuizListController> self(this);
    setDownloading(true);
    auto end = [&](PaperDownload::Outcome outcome, QString pathOrError = {}) {
        if (self) {
            setDownloading(false);
        }
        PaperDownload result{outcome, {}, {}};
        (outcome == PaperDownload::Saved ? result.path : result.error) = std::move(pathOrError);
        return result;
    };

    QPointer<FolderPicker> picker = folderPicker_;
    if (!picker) {
        co_return end(PaperDownload::Failed, QStringLiteral("No folder picker"));
    }
    const std::optional<QString> folder = co_await picker->chooseFolder(kFolderPickerTitle);
    if (!self) {
        co_return end(PaperDownload::Failed, QStringLiteral("The quiz list has gone"));
    }
    if (!folder) {
        co_return end(PaperDownload::Cancelled);
    }
    // Said before anything is fetched or drawn: trying again cannot mend it.
    if (QString words = folderWriteProblem(*folder); !words.isEmpty()) {
        PaperDownload refused = end(PaperDownload::Failed, QStringLiteral("The folder cannot be written"));
        refused.words = std::move(words);
        co_return refused;
    }

    const PaperQuestionRecords records = co_await fetchPaperQuestions(quizId);
    if (!self) {
        // Nothing is written for a list that has gone.
        co_return end(PaperDownload::Failed, QStringLiteral("The quiz list has gone"));
    }
    if (!records.questions) {
        PaperDownload failed = end(PaperDownload::Failed, records.error);
        failed.words = records.words;
        co_return failed;
    }
    const SavedFile saved = co_await savePaper(std::move(details), *records.questions, *folder);
    if (saved.path.isEmpty()) {
        PaperDownload failed = end(PaperDownload::Failed, saved.error);
        failed.words = saved.words;
        co_return failed;
    }
    const QString path = saved.path;
    FolderPicker::rememberExportFolder(*folder);
    co_return end(PaperDownload::Saved, path);
}

QCoro::Task<PaperQuestionRecords> QuizListController::fetchPaperQuestions(qint64 quizId)
{
    QPointer<QuizListController> self(this);
    ApiResult response;
    if (api()) {
        response = co_await api()->get(QStringLiteral("/teacher/quiz/%1/details").arg(quizId),
                                       AuthMode::teacher, this);
    }
    if (!self) {
        co_return PaperQuestionRecords{std::nullopt, QStringLiteral("The quiz list has gone")};
    }
    if (response.saysWhy) {
        co_return PaperQuestionRecords{std::nullopt, response.error, response.error};
    }
    if (response.status != 200) {
        co_return PaperQuestionRecords{std::nullopt, QStringLiteral("Failed to fetch quiz details")};
    }
    const EnvelopeResult envelope = readEnvelope(response, {QStringLiteral("Failed to load quiz questions")});
    if (!envelope.data) {
        co_return PaperQuestionRecords{std::nullopt, envelope.error};
    }
    if (!envelope.data->is_null() && !envelope.data->is_object()) {
        co_return PaperQuestionRecords{std::nullopt, QStringLiteral("The quiz details are not an object")};
    }
    const json *questions = jsonMember(*envelope.data, "questions");
    co_return PaperQuestionRecords{questions ? *questions : json::array(), {}};
}

QCoro::Task<SavedFile> QuizListController::savePaper(QuestionPaperDetails details, json questions, QString folder)
{
    QString error;
    const std::optional<QList<PaperQuestion>> prepared = preparePaperQuestions(questions, *random_, &error);
    if (!prepared) {
        co_return SavedFile{{}, error};
    }
    // Laying out and writing the paper takes long for a long quiz: a worker does it with a font map of
    // its own, from plain values only, while the interface keeps drawing.
    const QString fileName = questionPaperFileName(details.subjectName, details.className, clock_->now());
    QFuture<SavedFile> job = saveQuestionPaper(details, *prepared, UnicodeFonts::assetFiles(), folder, fileName);
    const SavedFile saved = co_await job;
    co_return saved;
}

std::optional<QuestionPaperDetails> QuizListController::paperDetails(const QuizRecord &quiz, const QString &groupTitle)
{
    if (!quiz.quizId || !quiz.quizSize || !quiz.poolSize) {
        return std::nullopt;
    }
    return QuestionPaperDetails{groupTitle, int(*quiz.poolSize), int(*quiz.quizSize), quiz.subject, quiz.topics};
}

QCoro::Task<> QuizListController::handleDownloadPDF(int group, int index)
{
    const QuizRecord *quiz = quizAt(group, index);
    if (!quiz || isDownloading_) {
        co_return;
    }
    QPointer<QuizListController> self(this);
    const std::optional<qint64> quizId = quiz->quizId;
    std::optional<QuestionPaperDetails> details = paperDetails(*quiz, groups_[group].title);

    PaperDownload download;
    if (!details) {
        download.error = QStringLiteral("The quiz record has a value of the wrong type");
    } else {
        download = co_await downloadQuizPDF(std::move(*details), *quizId);
    }
    if (!self) {
        // The list has gone: nobody is left to tell.
        co_return;
    }
    switch (download.outcome) {
    case PaperDownload::Saved:
        NotificationService::success(
            QStringLiteral("Quiz PDF saved successfully: %1").arg(QFileInfo(download.path).fileName()),
            QStringLiteral("PDF Downloaded"));
        break;
    case PaperDownload::Cancelled:
        NotificationService::info(QStringLiteral("PDF download cancelled"), QStringLiteral("Cancelled"));
        break;
    case PaperDownload::Failed:
        qCDebug(lcQuizList).noquote() << "Question paper not produced:" << download.error;
        NotificationService::error(download.words.isEmpty() ? kPaperFailed : download.words,
                                   QStringLiteral("PDF Generation Failed"));
        break;
    }
}

void QuizListController::downloadPaper(int group, int index)
{
    handleDownloadPDF(group, index);
}

// ---- Paper sets ----

PaperPrintOptions QuizListController::readPrintChoice(const QVariant &stored)
{
    const PaperPrintOptions defaults;
    if (stored.typeId() != QMetaType::QString && stored.typeId() != QMetaType::QByteArray) {
        return defaults;
    }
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
    const qint64 count = sets->get<qint64>();
    const std::string kind = copy->get<std::string>();
    if (count < 1 || count > kMaxPaperSets || (kind != "teacher" && kind != "student")) {
        return defaults;
    }
    return {int(count), kind == "student" ? PaperCopy::Student : PaperCopy::Teacher, oneFile->get<bool>()};
}

QString QuizListController::printChoiceText(const PaperPrintOptions &choice)
{
    const json stored{{"sets", choice.sets},
                      {"copy", choice.copy == PaperCopy::Student ? "student" : "teacher"},
                      {"one_file", choice.oneFile}};
    return toQString(stored.dump());
}

QVariantMap QuizListController::printWords()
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

QString QuizListController::printDialogQuiz() const
{
    if (!printQuiz_) {
        return {};
    }
    const QuizRecord *quiz = quizAt(printQuiz_->first, printQuiz_->second);
    if (!quiz) {
        return {};
    }
    return QStringLiteral("%1, %2, quiz %3")
        .arg(quiz->subject, groups_[printQuiz_->first].title, quiz->idText.value_or(QStringLiteral("Unknown")));
}

QString QuizListController::printSummary() const
{
    const int sets = printChoice_.sets;
    const QString copies = printChoice_.copy == PaperCopy::Student ? QStringLiteral("student copy")
                                                                   : QStringLiteral("teacher copy");
    if (sets == 1) {
        return QStringLiteral("1 set (A), %1, in one PDF.").arg(copies);
    }
    return QStringLiteral("%1 sets (A–%2), %3, %4.")
        .arg(sets)
        .arg(paperSetLetter(sets - 1), copies,
             printChoice_.oneFile ? QStringLiteral("in one PDF") : QStringLiteral("%1 PDF files").arg(sets));
}

void QuizListController::setPrintChoice(const PaperPrintOptions &choice)
{
    if (!(printChoice_ == choice)) {
        printChoice_ = choice;
        Q_EMIT printChanged();
    }
}

void QuizListController::setPrintSets(int sets)
{
    PaperPrintOptions choice = printChoice_;
    choice.sets = std::clamp(sets, 1, kMaxPaperSets);
    setPrintChoice(choice);
}

void QuizListController::setPrintStudentCopy(bool student)
{
    PaperPrintOptions choice = printChoice_;
    choice.copy = student ? PaperCopy::Student : PaperCopy::Teacher;
    setPrintChoice(choice);
}

void QuizListController::setPrintOneFile(bool oneFile)
{
    PaperPrintOptions choice = printChoice_;
    choice.oneFile = oneFile;
    setPrintChoice(choice);
}

void QuizListController::openPrintDialog(int group, int index)
{
    const QuizRecord *quiz = quizAt(group, index);
    if (!quiz || isDownloading_) {
        return;
    }
    printChoice_ = readPrintChoice(PreferenceStore::settings().value(QLatin1String(kPrintChoiceKey)));
    printQuiz_ = std::pair(group, index);
    reprinting_ = false;
    Q_EMIT printChanged();
}

void QuizListController::cancelPrint()
{
    if (printDialogOpen()) {
        printQuiz_.reset();
        Q_EMIT printChanged();
    }
}

void QuizListController::confirmPrint()
{
    if (!printDialogOpen()) {
        return;
    }
    const auto [group, index] = *printQuiz_;
    QSettings &store = PreferenceStore::settings();
    store.setValue(QLatin1String(kPrintChoiceKey), printChoiceText(printChoice_));
    if (const QString words = PreferenceStore::save(); !words.isEmpty()) {
        NotificationService::error(words, QStringLiteral("Settings Not Saved"));
    }
    printQuiz_.reset();
    Q_EMIT printChanged();
    handlePrintSets(group, index, printChoice_);
}

QCoro::Task<PaperPrint> QuizListController::printQuizSets(QuestionPaperDetails details, qint64 quizId,
                                                          PaperPrintOptions options)
{
    QPointer<QuizListController> self(this);
    setDownloading(true);
    auto end = [&](PaperDownload::Outcome outcome, QStringList paths = {}, QString error = {}) {
        if (self) {
            setDownloading(false);
        }
        return PaperPrint{outcome, std::move(paths), std::move(error)};
    };

    QPointer<FolderPicker> picker = folderPicker_;
    if (!picker) {
        co_return end(PaperDownload::Failed, {}, QStringLiteral("No folder picker"));
    }
    const std::optional<QString> folder = co_await picker->chooseFolder(kFolderPickerTitle);
    if (!self) {
        co_return end(PaperDownload::Failed, {}, QStringLiteral("The quiz list has gone"));
    }
    if (!folder) {
        co_return end(PaperDownload::Cancelled);
    }
    if (QString words = folderWriteProblem(*folder); !words.isEmpty()) {
        PaperPrint refused = end(PaperDownload::Failed, {}, QStringLiteral("The folder cannot be written"));
        refused.words = std::move(words);
        co_return refused;
    }
    const PaperQuestionRecords records = co_await fetchPaperQuestions(quizId);
    if (!self || !records.questions) {
        PaperPrint failed = end(PaperDownload::Failed, {}, records.error);
        failed.words = records.words;
        co_return failed;
    }
    QString error;
    const std::optional<QList<PaperQuestion>> byId = questionsForPrint(*records.questions, &error);
    if (!byId) {
        co_return end(PaperDownload::Failed, {}, error);
    }
    // Every set comes from this seed, which the print code carries, so the code gives the sets again.
    options.sets = std::clamp(options.sets, 1, kMaxPaperSets);
    const quint32 seed = quint32(random_->bounded(int(PrintCode::kSeedLimit)));
    const PrintCode code = PrintCode::of(*byId, options.sets, seed);
    PaperSetsJob print{std::move(details), setsOfPrint(*byId, options.sets, seed), options, code.text(), true,
                       options.copy == PaperCopy::Student};
    QFuture<SavedFiles> job = savePaperSets(std::move(print), UnicodeFonts::assetFiles(), *folder, clock_->now());
    const SavedFiles saved = co_await job;
    if (saved.paths.isEmpty()) {
        PaperPrint failed = end(PaperDownload::Failed, {}, saved.error);
        failed.words = saved.words;
        co_return failed;
    }
    const QStringList paths = saved.paths;
    FolderPicker::rememberExportFolder(*folder);
    co_return end(PaperDownload::Saved, paths);
}

QCoro::Task<> QuizListController::handlePrintSets(int group, int index, PaperPrintOptions options)
{
    const QuizRecord *quiz = quizAt(group, index);
    if (!quiz || isDownloading_) {
        co_return;
    }
    QPointer<QuizListController> self(this);
    const std::optional<qint64> quizId = quiz->quizId;
    const std::optional<qint64> quizSize = quiz->quizSize;
    const std::optional<qint64> poolSize = quiz->poolSize;

    PaperPrint printed;
    if (!quizId || !quizSize || !poolSize) {
        printed.error = QStringLiteral("The quiz record has a value of the wrong type");
    } else {
        QuestionPaperDetails details{groups_[group].title, int(*poolSize), int(*quizSize), quiz->subject,
                                     quiz->topics};
        printed = co_await printQuizSets(std::move(details), *quizId, options);
    }
    if (!self) {
        co_return;
    }
    announcePrint(printed);
}

void QuizListController::announcePrint(const PaperPrint &printed)
{
    switch (printed.outcome) {
    case PaperDownload::Saved: {
        QStringList names;
        for (const QString &path : std::as_const(printed.paths)) {
            names << QFileInfo(path).fileName();
        }
        NotificationService::success(names.size() == 1
                                         ? QStringLiteral("Quiz PDF saved successfully: %1").arg(names.front())
                                         : QStringLiteral("Quiz PDFs saved successfully: %1")
                                               .arg(names.join(QStringLiteral(", "))),
                                     QStringLiteral("PDF Downloaded"));
        break;
    }
    case PaperDownload::Cancelled:
        NotificationService::info(QStringLiteral("PDF download cancelled"), QStringLiteral("Cancelled"));
        break;
    case PaperDownload::Failed:
        qCDebug(lcQuizList).noquote() << "Question paper sets not produced:" << printed.error;
        NotificationService::error(printed.words.isEmpty() ? kPaperFailed : printed.words,
                                   QStringLiteral("PDF Generation Failed"));
        break;
    }
}

// ---- Reprint from a print code ----

void QuizListController::setReprintCode(const QString &code)
{
    if (reprintCode_ != code || !reprintError_.isEmpty()) {
        reprintCode_ = code;
        // Words about the code as it was go once it is typed again.
        reprintError_.clear();
        Q_EMIT printChanged();
    }
}

void QuizListController::setReprintKeys(bool keys)
{
    if (reprintKeys_ != keys) {
        reprintKeys_ = keys;
        Q_EMIT printChanged();
    }
}

void QuizListController::openReprint()
{
    if (!printDialogOpen()) {
        return;
    }
    reprinting_ = true;
    reprintCode_.clear();
    reprintError_.clear();
    reprintKeys_ = false;
    reprintChecking_ = false;
    Q_EMIT printChanged();
}

void QuizListController::cancelReprint()
{
    if (reprintDialogOpen() && !reprintChecking_) {
        printQuiz_.reset();
        reprinting_ = false;
        Q_EMIT printChanged();
    }
}

void QuizListController::confirmReprint()
{
    if (!reprintDialogOpen() || reprintChecking_ || isDownloading_) {
        return;
    }
    const auto [group, index] = *printQuiz_;
    handleReprint(group, index, reprintCode_, reprintKeys_);
}

QCoro::Task<> QuizListController::handleReprint(int group, int index, QString typedCode, bool keys)
{
    const QuizRecord *quiz = quizAt(group, index);
    if (!quiz || isDownloading_) {
        co_return;
    }
    QPointer<QuizListController> self(this);
    const std::optional<qint64> quizId = quiz->quizId;
    std::optional<QuestionPaperDetails> details = paperDetails(*quiz, groups_[group].title);
    PaperPrint printed;
    if (!details) {
        printed.error = QStringLiteral("The quiz record has a value of the wrong type");
    } else {
        reprintChecking_ = true;
        reprintError_.clear();
        Q_EMIT printChanged();
        // Once the code holds, the form closes and the folder is asked for. Made before the co_await:
        // GCC 12 destroys a lambda made inside one twice.
        std::function<void()> closeForm = [self] {
            if (self) {
                self->reprintChecking_ = false;
                self->reprinting_ = false;
                self->printQuiz_.reset();
                Q_EMIT self->printChanged();
            }
        };
        printed = co_await reprintFromCode(std::move(*details), *quizId, std::move(typedCode), keys,
                                           std::move(closeForm));
    }
    if (!self) {
        co_return;
    }
    if (!printed.refusal.isEmpty()) {
        // The form stays open with the words and the code as typed.
        reprintChecking_ = false;
        reprintError_ = printed.refusal;
        Q_EMIT printChanged();
        co_return;
    }
    announcePrint(printed);
}

QCoro::Task<PaperPrint> QuizListController::reprintFromCode(QuestionPaperDetails details, qint64 quizId,
                                                            QString typedCode, bool keys,
                                                            std::function<void()> atChecked)
{
    QPointer<QuizListController> self(this);
    auto refuse = [](QString words, QString error = {}) {
        PaperPrint refused;
        refused.error = error.isEmpty() ? words : error;
        refused.refusal = std::move(words);
        return refused;
    };
    const PrintCodeReading reading = readPrintCode(typedCode);
    if (!reading.code) {
        co_return refuse(reading.error);
    }
    const PrintCode code = *reading.code;

    setDownloading(true);
    auto end = [&](PaperPrint result) {
        if (self) {
            setDownloading(false);
        }
        return result;
    };
    const PaperQuestionRecords records = co_await fetchPaperQuestions(quizId);
    if (!self) {
        co_return end(PaperPrint{PaperDownload::Failed, {}, QStringLiteral("The quiz list has gone")});
    }
    if (!records.questions) {
        co_return end(refuse(records.words.isEmpty()
                                 ? QStringLiteral("The quiz's questions could not be loaded to check the code. Try again.")
                                 : records.words,
                             records.error));
    }
    QString error;
    const std::optional<QList<PaperQuestion>> byId = questionsForPrint(*records.questions, &error);
    if (!byId) {
        co_return end(refuse(QStringLiteral("The quiz's questions could not be read to check the code."), error));
    }
    if (!code.matches(*byId)) {
        co_return end(refuse(kQuizChanged + QStringLiteral(". If the code is typed as printed, print new sets.")));
    }
    if (atChecked) {
        atChecked();
    }

    QPointer<FolderPicker> picker = folderPicker_;
    if (!picker) {
        co_return end(PaperPrint{PaperDownload::Failed, {}, QStringLiteral("No folder picker")});
    }
    const std::optional<QString> folder = co_await picker->chooseFolder(kFolderPickerTitle);
    if (!self) {
        co_return end(PaperPrint{PaperDownload::Failed, {}, QStringLiteral("The quiz list has gone")});
    }
    if (!folder) {
        co_return end(PaperPrint{PaperDownload::Cancelled});
    }
    if (QString words = folderWriteProblem(*folder); !words.isEmpty()) {
        PaperPrint refused{PaperDownload::Failed, {}, QStringLiteral("The folder cannot be written")};
        refused.words = std::move(words);
        co_return end(refused);
    }
    const PaperPrintOptions options{code.sets, PaperCopy::Teacher, true};
    PaperSetsJob reprint{std::move(details), setsOfPrint(*byId, code.sets, code.seed), options, code.text(), !keys,
                         keys};
    QFuture<SavedFiles> job = savePaperSets(std::move(reprint), UnicodeFonts::assetFiles(), *folder, clock_->now());
    const SavedFiles saved = co_await job;
    if (saved.paths.isEmpty()) {
        PaperPrint failed{PaperDownload::Failed, {}, saved.error};
        failed.words = saved.words;
        co_return end(failed);
    }
    const QStringList paths = saved.paths;
    FolderPicker::rememberExportFolder(*folder);
    co_return end(PaperPrint{PaperDownload::Saved, paths});
}

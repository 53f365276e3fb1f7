/*
 * Counts students into the bars of a chart and works out its labels, heights and average marker.
 * setResults() stores the totals, fills counts_ through barOf() and notes the tallest bar; the
 * other methods derive their answers from that state. byBand() chooses between one bar per score
 * and one per ten percent, and counting, labels and marker must all follow the same choice.
 */
#include "models/score_distribution_model.h"

#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace {

QString students(int count)
{
    return count == 1 ? QStringLiteral("1 student") : QStringLiteral("%1 students").arg(count);
}

} // namespace

ScoreDistributionModel::ScoreDistributionModel(QObject *parent) : QAbstractListModel(parent)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

int ScoreDistributionModel::barOf(qint64 score) const
{
    // A score below 0 counts as 0 and one above the number of questions as full marks, so the
    // result is a valid index into counts_. In band mode questions_ must be above 0, as it is the
    // divisor below.
    const qint64 clamped = std::clamp<qint64>(score, 0, questions_);
    if (!byBand()) {
        return int(clamped);
    }
    // Whole numbers throughout, so 9 of 15 is exactly 60 % and lands in 60–69 %; 128 bits keep
    // ten times any score in range. A full score goes in the last band.
    const auto band = (__int128(clamped) * kBands) / questions_;
    // 15 of 15 gives 150 / 15 = 10, one past the last band, and is cut to 9; 14 of 15 gives 140 /
    // 15 = 9 by itself.
    return int(std::min<__int128>(band, kBands - 1));
}

void ScoreDistributionModel::setResults(const QList<StudentResult> &attempted, qint64 questions, double average)
{
    beginResetModel();
    // Set before the counting, because barOf() clamps and divides by it.
    questions_ = std::max<qint64>(questions, 0);
    attempted_ = int(attempted.size());
    average_ = std::isfinite(average) ? average : 0;
    counts_.clear();
    // A quiz without questions has no ranges to count in.
    if (questions_ > 0) {
        // Scores run from 0 up to the number of questions, both included, so 5 questions need 6
        // bars.
        counts_.fill(0, byBand() ? kBands : int(questions_) + 1);
        for (const StudentResult &student : attempted) {
            ++counts_[barOf(student.score)];
        }
    }
    // An empty list has no largest element to read, hence the separate 0.
    tallest_ = counts_.isEmpty() ? 0 : *std::max_element(counts_.cbegin(), counts_.cend());
    endResetModel();
    Q_EMIT changed();
}

int ScoreDistributionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(counts_.size());
}

QString ScoreDistributionModel::label(int bar) const
{
    if (!byBand()) {
        return QString::number(bar);
    }
    const int low = bar * 10;
    // The last band is one wider, as it also takes full marks: bar 6 reads 60–69, bar 9 reads
    // 90–100.
    const int high = bar == kBands - 1 ? 100 : low + 9;
    return QStringLiteral("%1–%2 %").arg(low).arg(high);
}

PerformanceBand::Band ScoreDistributionModel::band(int bar) const
{
    // A band's lower bound has the level of all of it, as the level bounds are band edges.
    return PerformanceBand::of(byBand() ? 10.0 * bar : scorePercentage(bar, questions_));
}

QVariant ScoreDistributionModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const int bar = index.row();
    const int count = counts_.at(bar);
    switch (role) {
    case LabelRole:
        return label(bar);
    case CountRole:
        return count;
    case BandRole:
        return int(band(bar));
    case FractionRole:
        // Heights are relative to the tallest bar: 2 students beside a tallest of 8 give 0.25.
        // With nobody counted the tallest is 0, and the check avoids dividing by it.
        return tallest_ > 0 ? double(count) / double(tallest_) : 0.0;
    case AccessibleRole:
        return (byBand() ? label(bar) : QStringLiteral("Score %1 of %2").arg(bar).arg(questions_)) +
               QStringLiteral(": ") + students(count);
    default:
        return {};
    }
}

QHash<int, QByteArray> ScoreDistributionModel::roleNames() const
{
    return {{LabelRole, "label"},
            {CountRole, "count"},
            {BandRole, "band"},
            {FractionRole, "fraction"},
            {AccessibleRole, "accessibleText"}};
}

QString ScoreDistributionModel::axisText() const
{
    if (counts_.isEmpty()) {
        return {};
    }
    return byBand() ? QStringLiteral("Students per percentage band")
                    : QStringLiteral("Students per score, out of %1").arg(questions_);
}

double ScoreDistributionModel::averagePercentage() const
{
    return questions_ > 0 ? 100.0 * average_ / double(questions_) : 0;
}

double ScoreDistributionModel::averagePosition() const
{
    if (!averageShown()) {
        return 0;
    }
    if (byBand()) {
        // Bands share one even percentage scale, so an average of 62.5 % sits at 0.625 of the
        // width.
        return std::clamp(averagePercentage(), 0.0, 100.0) / 100.0;
    }
    // Bar s spans [s, s + 1) of N + 1 slots: an average of exactly s sits on its middle.
    const double places = double(questions_ + 1);
    // With 10 questions there are 11 slots, so an average of 4 sits at 4.5 / 11, about 0.41.
    return (std::clamp(average_, 0.0, double(questions_)) + 0.5) / places;
}

QString ScoreDistributionModel::averageText() const
{
    if (!averageShown()) {
        return {};
    }
    return byBand() ? QStringLiteral("Average %1 %").arg(fixedDecimals(averagePercentage(), 1))
                    : QStringLiteral("Average %1").arg(fixedDecimals(average_, 1));
}

QString ScoreDistributionModel::note() const
{
    // Tested before the attempts, so a quiz with neither questions nor attempts gets this text.
    if (counts_.isEmpty()) {
        return QStringLiteral("No chart: this quiz has no questions");
    }
    if (attempted_ == 0) {
        return QStringLiteral("No scores yet: nobody has attempted this quiz");
    }
    return {};
}

QString ScoreDistributionModel::accessibleDescription() const
{
    // When there is a note it stands in for the whole description, so no average is spoken for a
    // chart without scores.
    if (!note().isEmpty()) {
        return note();
    }
    const QString ofQuestions = QStringLiteral("%1 of %2").arg(fixedDecimals(average_, 1)).arg(questions_);
    // Band mode speaks the percentage first and the raw average in brackets; score mode speaks the
    // raw average alone.
    const QString average = byBand() ? QStringLiteral("%1 % (%2)").arg(fixedDecimals(averagePercentage(), 1), ofQuestions)
                                     : ofQuestions;
    return QStringLiteral("Class average %1; %2 attempted").arg(average, students(attempted_));
}

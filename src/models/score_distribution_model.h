#pragma once

#include "models/student_result.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// How many of the students who attempted a quiz scored in each range, as the results screen's bar
// chart shows it: one bar per score (0 to N) for a quiz of at most ten questions, otherwise ten
// bands of ten percent, 0–9 % to 90–100 %. The 60 and 80 bounds of the performance levels fall on
// band edges, so every student of a bar has the bar's level. Students who did not attempt the quiz
// are not counted.
class ScoreDistributionModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by QuizResultDetailsController")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString axisText READ axisText NOTIFY changed)
    Q_PROPERTY(int barCount READ barCount NOTIFY changed)
    // The class average's place across the bars, 0 (left edge) to 1 (right edge); shown only when
    // someone attempted the quiz.
    Q_PROPERTY(bool averageShown READ averageShown NOTIFY changed)
    Q_PROPERTY(double averagePosition READ averagePosition NOTIFY changed)
    Q_PROPERTY(QString averageText READ averageText NOTIFY changed)
    // Why the bars are missing or all empty; empty when there is something to chart.
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QString accessibleDescription READ accessibleDescription NOTIFY changed)
public:
    enum Role {
        LabelRole = Qt::UserRole + 1, // under the bar: "7", or "60–69 %"
        CountRole,                    // students in the range
        BandRole,                     // PerformanceBand::Band of the range, for its colour
        FractionRole,                 // count over the tallest bar's count; 0 when all are empty
        AccessibleRole,               // "60–69 %: 4 students"
    };

    // A quiz of up to this many questions gets a bar per score.
    static constexpr qint64 kMaxScoreBars = 10;
    static constexpr int kBands = 10;

    explicit ScoreDistributionModel(QObject *parent = nullptr);

    // Counts the attempted students' scores for a quiz of this many questions; average is the
    // class average score. A score below 0 counts in the first bar, one above the quiz size in
    // the last.
    void setResults(const QList<StudentResult> &attempted, qint64 questions, double average);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString title() const { return QStringLiteral("Score Distribution"); }
    QString axisText() const;
    int barCount() const { return int(counts_.size()); }
    QList<int> counts() const { return counts_; }
    Q_INVOKABLE QString label(int bar) const;
    PerformanceBand::Band band(int bar) const;
    bool averageShown() const { return attempted_ > 0 && !counts_.isEmpty(); }
    double averagePosition() const;
    QString averageText() const;
    QString note() const;
    QString accessibleDescription() const;

Q_SIGNALS:
    void changed();

private:
    bool byBand() const { return questions_ > kMaxScoreBars; }
    int barOf(qint64 score) const;
    double averagePercentage() const;

    QList<int> counts_;
    qint64 questions_ = 0;
    int attempted_ = 0;
    int tallest_ = 0;
    double average_ = 0;
};

#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QtQml/qqmlregistration.h>

class StudentPerformanceController;

// The subject cards, texts ready to show.
class SubjectPerformanceModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by StudentPerformanceController")
public:
    enum Role {
        SubjectRole = Qt::UserRole + 1,
        PercentageTextRole, // "65.0%"
        BandRole,           // PerformanceBand::Band of the subject's percentage
        CountTextRole,      // "1 quiz", "4 quizes"
        RecentAttemptsRole, // the first three: [{topics, scoreText, band}]
        MoreTextRole,       // "+{count} more attempts", or empty
        AccessibleRole,
    };

    explicit SubjectPerformanceModel(StudentPerformanceController *controller);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    friend class StudentPerformanceController;
    StudentPerformanceController *controller_;
};

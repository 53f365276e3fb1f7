/*
 * Defines six string keys as inline constants, so the units that include them share one object for
 * each key. The class then copies them into constant properties, through which QML reads the same
 * text that C++ compares. A new key needs a constant, a place in the list, and a property with its
 * member.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The dashboard's section keys, defined once for the controllers, the screens (as the QML singleton
// Sections) and the self-test.
namespace Section {
inline const QString submissionsLog = QStringLiteral("submissions-log");
inline const QString submitQuestions = QStringLiteral("submit-questions");
inline const QString setupQuiz = QStringLiteral("setup-quiz");
inline const QString quizResults = QStringLiteral("quiz-results");
inline const QString quizResultsDetails = QStringLiteral("quiz-results-details");
inline const QString studentPerformance = QStringLiteral("student-performance");
// Every key, the sidebar's four first.
inline const QStringList all = {submissionsLog, submitQuestions, setupQuiz,
                                quizResults, quizResultsDetails, studentPerformance};
} // namespace Section

class SectionKeys : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString submissionsLog MEMBER submissionsLog CONSTANT)
    Q_PROPERTY(QString submitQuestions MEMBER submitQuestions CONSTANT)
    Q_PROPERTY(QString setupQuiz MEMBER setupQuiz CONSTANT)
    Q_PROPERTY(QString quizResults MEMBER quizResults CONSTANT)
    Q_PROPERTY(QString quizResultsDetails MEMBER quizResultsDetails CONSTANT)
    Q_PROPERTY(QString studentPerformance MEMBER studentPerformance CONSTANT)
public:
    using QObject::QObject;

private:
    // The qualifier is needed: inside the class the bare name would mean the member itself, which
    // would then be initialised from its own unset value.
    QString submissionsLog = Section::submissionsLog;
    QString submitQuestions = Section::submitQuestions;
    QString setupQuiz = Section::setupQuiz;
    QString quizResults = Section::quizResults;
    QString quizResultsDetails = Section::quizResultsDetails;
    QString studentPerformance = Section::studentPerformance;
};

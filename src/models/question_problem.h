#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// What the server found wrong with one question of a refused batch: the question's place in the batch
// (0-based, as the server counts), the field it names ("question", "option1" … "option4"; empty when
// it names the whole question) and its message.
struct QuestionProblem
{
    int index = 0;
    QString field;
    QString message;

    // The field as the entry form labels it: "Question Text", "Option 2"; the key itself for a field
    // the form does not have, "Question" for the whole question.
    QString fieldLabel() const
    {
        if (field.isEmpty()) {
            return QStringLiteral("Question");
        }
        if (field == u"question") {
            return QStringLiteral("Question Text");
        }
        if (field.size() == 7 && field.startsWith(u"option") && field.at(6) >= u'1' && field.at(6) <= u'4') {
            return QStringLiteral("Option ") + field.at(6);
        }
        return field;
    }

    friend bool operator==(const QuestionProblem &, const QuestionProblem &) = default;
};

Q_DECLARE_METATYPE(QuestionProblem)

#pragma once

#include "controllers/question_checks.h"
#include "models/submission_batch_model.h"
#include "models/submission_question_model.h"
#include "services/question_draft_store.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>

// The state of the question entry form: the five inputs, which question is being edited, the
// true/false mode and answer, and the field checks (QuestionChecks, shared with the import). It
// never changes the batch it is given: every add, update or delete hands a new list to its owner
// through questionsUpdated, after the form's own state has followed, so that an owner saving the
// batch and the form together sees them agree.
class QuestionEntryForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The batch, owned by the screen; read only here.
    Q_PROPERTY(SubmissionBatchModel *questions READ questions WRITE setQuestions NOTIFY questionsChanged)
    Q_PROPERTY(QString questionText READ questionText WRITE setQuestionText NOTIFY inputsChanged)
    Q_PROPERTY(QString option1 READ option1 WRITE setOption1 NOTIFY inputsChanged)
    Q_PROPERTY(QString option2 READ option2 WRITE setOption2 NOTIFY inputsChanged)
    Q_PROPERTY(QString option3 READ option3 WRITE setOption3 NOTIFY inputsChanged)
    Q_PROPERTY(QString option4 READ option4 WRITE setOption4 NOTIFY inputsChanged)
    // -1 while adding.
    Q_PROPERTY(int editingIndex READ editingIndex NOTIFY changed)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY changed)
    Q_PROPERTY(bool trueFalseMode READ trueFalseMode NOTIFY changed)
    Q_PROPERTY(bool trueFalseAnswer READ trueFalseAnswer NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString listTitle READ listTitle NOTIFY questionsChanged)
    // A field's check text, shown below it after the main button was pressed; empty when it passed.
    Q_PROPERTY(QString questionError READ questionError NOTIFY checksChanged)
    Q_PROPERTY(QString option1Error READ option1Error NOTIFY checksChanged)
    Q_PROPERTY(QString option2Error READ option2Error NOTIFY checksChanged)
    Q_PROPERTY(QString option3Error READ option3Error NOTIFY checksChanged)
    Q_PROPERTY(QString option4Error READ option4Error NOTIFY checksChanged)
    Q_PROPERTY(QString answerError READ answerError NOTIFY checksChanged)
    // "Add Question" on a full batch: why nothing was added; empty otherwise.
    Q_PROPERTY(QString batchError READ batchError NOTIFY checksChanged)
    // The failed checks in one line, for the announcement; and the first field that failed (0 the
    // question, 1-4 the options), -1 when none did.
    Q_PROPERTY(QString errorSummary READ errorSummary NOTIFY checksChanged)
    Q_PROPERTY(int firstErrorField READ firstErrorField NOTIFY checksChanged)
public:
    using QObject::QObject;

    // The five inputs: the question, then options 1 to 4.
    using Inputs = QuestionChecks::Inputs;

    SubmissionBatchModel *questions() const { return questions_; }
    void setQuestions(SubmissionBatchModel *questions);

    QString questionText() const { return inputs_[0]; }
    QString option1() const { return inputs_[1]; }
    QString option2() const { return inputs_[2]; }
    QString option3() const { return inputs_[3]; }
    QString option4() const { return inputs_[4]; }
    void setQuestionText(const QString &text) { setInput(0, text); }
    void setOption1(const QString &text) { setInput(1, text); }
    void setOption2(const QString &text) { setInput(2, text); }
    void setOption3(const QString &text) { setInput(3, text); }
    void setOption4(const QString &text) { setInput(4, text); }

    int editingIndex() const { return editingIndex_; }
    bool isEditing() const { return editingIndex_ >= 0; }
    bool trueFalseMode() const { return trueFalseMode_; }
    bool trueFalseAnswer() const { return trueFalseAnswer_; }
    QString title() const;
    QString listTitle() const;

    QString questionError() const { return errors_[0]; }
    QString option1Error() const { return errors_[1]; }
    QString option2Error() const { return errors_[2]; }
    QString option3Error() const { return errors_[3]; }
    QString option4Error() const { return errors_[4]; }
    QString answerError() const { return answerError_; }
    QString batchError() const { return batchError_; }
    QString errorSummary() const;
    int firstErrorField() const;

    // "Add Question" / "Update Question": runs the checks, then hands the new batch over and clears
    // the form. False when a check failed (nothing changes then).
    Q_INVOKABLE bool saveOrUpdateQuestion();
    // Back to adding a new multiple-choice question.
    Q_INVOKABLE void clearForm();
    Q_INVOKABLE void loadQuestion(int index);
    // Deletes without asking (the screen asks first) and keeps editing the same question.
    Q_INVOKABLE void deleteQuestion(int index);
    // Deletes the questions at these positions at once (the screen asks first, once): the form keeps
    // editing the same question, or is cleared when that question went.
    Q_INVOKABLE void deleteQuestions(const QList<int> &indexes);
    // The "True/False" switch.
    Q_INVOKABLE void setTrueFalseMode(bool on);
    // The "Correct Answer" chooser: true for True.
    Q_INVOKABLE void updateTrueFalseOptions(bool answer);

    // The question being typed, as the draft keeps it; and back from a draft (an editing position
    // outside the batch makes it a new question).
    DraftEntry entry() const;
    void restoreEntry(const DraftEntry &entry);

Q_SIGNALS:
    // The new batch, a QList<SubmissionQuestion>, for the owner to take over.
    void questionsUpdated(const QVariant &questions);
    void questionsChanged();
    void inputsChanged();
    void changed();
    void checksChanged();

private:
    void setInput(int field, const QString &text);
    void setEditingIndex(int index);
    void clearChecks();
    QList<SubmissionQuestion> batch() const;

    QPointer<SubmissionBatchModel> questions_;
    Inputs inputs_;
    Inputs errors_;
    QString answerError_;
    QString batchError_;
    int editingIndex_ = -1;
    bool trueFalseMode_ = false;
    bool trueFalseAnswer_ = true;
};

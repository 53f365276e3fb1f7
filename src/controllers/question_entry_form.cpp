/*
 * Holds what is typed into the question form and turns it into new versions of the batch. Inputs
 * arrive through setInput, loadQuestion or restoreEntry; saving checks them, builds a question and
 * emits a complete changed copy of the list, while the model itself is left for the receiver to
 * update. One index links the form to the batch: -1 means a new question, and deletions move it so
 * that it follows the question being edited. Separate signals cover the inputs, the mode and
 * position, the checks and the batch.
 */
#include "controllers/question_entry_form.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

} // namespace

void QuestionEntryForm::setQuestions(SubmissionBatchModel *questions)
{
    if (questions_ == questions) {
        return;
    }
    if (questions_) {
        // Without this, count changes in the batch just replaced would still be reported as
        // changes of the current one.
        disconnect(questions_, nullptr, this, nullptr);
    }
    questions_ = questions;
    if (questions_) {
        // The list title is computed from the batch's size, so a new count has to be passed on for
        // the title to refresh.
        connect(questions_, &SubmissionBatchModel::countChanged, this, &QuestionEntryForm::questionsChanged);
    }
    Q_EMIT questionsChanged();
}

QList<SubmissionQuestion> QuestionEntryForm::batch() const
{
    // questions_ is a QPointer that turns null when the model is destroyed; the form then works as
    // if the batch were empty.
    return questions_ ? questions_->questions() : QList<SubmissionQuestion>();
}

QString QuestionEntryForm::title() const
{
    return isEditing() ? QStringLiteral("Edit Question %1").arg(editingIndex_ + 1) : QStringLiteral("Add New Question");
}

QString QuestionEntryForm::listTitle() const
{
    return QStringLiteral("Questions (%1)").arg(batch().size());
}

void QuestionEntryForm::setInput(int field, const QString &text)
{
    // Text that is already there raises no signal, so clearing an empty field stays silent.
    if (inputs_[field] != text) {
        inputs_[field] = text;
        Q_EMIT inputsChanged();
    }
}

void QuestionEntryForm::setEditingIndex(int index)
{
    if (editingIndex_ != index) {
        editingIndex_ = index;
        Q_EMIT changed();
    }
}

void QuestionEntryForm::clearChecks()
{
    for (QString &error : errors_) {
        error.clear();
    }
    answerError_.clear();
    batchError_.clear();
    Q_EMIT checksChanged();
}

QString QuestionEntryForm::errorSummary() const
{
    QStringList failed;
    for (const QString &error : errors_) {
        if (!error.isEmpty()) {
            failed << error;
        }
    }
    if (!batchError_.isEmpty()) {
        // The batch message brings its own full stop and the return below adds one at the end, so
        // it is cut here. "Please enter option 2" and a full list give "Please enter option 2. The
        // list is full: one submission takes at most 100 questions."
        failed << batchError_.chopped(batchError_.endsWith(u'.') ? 1 : 0);
    }
    return failed.isEmpty() ? QString() : failed.join(QStringLiteral(". ")) + QLatin1Char('.');
}

int QuestionEntryForm::firstErrorField() const
{
    for (int field = 0; field < int(errors_.size()); ++field) {
        if (!errors_[field].isEmpty()) {
            return field;
        }
    }
    return -1;
}

bool QuestionEntryForm::saveOrUpdateQuestion()
{
    errors_ = QuestionChecks::fieldChecks(inputs_, trueFalseMode_);
    bool passed = true;
    for (const QString &error : errors_) {
        passed = passed && error.isEmpty();
    }
    // The chooser always holds True or False, so its check cannot fail.
    answerError_.clear();
    QList<SubmissionQuestion> copy = batch();
    // The batch may have shrunk since the question was loaded. An index past its end no longer
    // names a question, so the save then counts as an addition.
    const bool replacing = isEditing() && editingIndex_ < copy.size();
    const int limit = questions_ ? questions_->maxSize() : QuestionChecks::kDefaultMaxBatchSize;
    // Only an addition needs room: with 100 questions and a limit of 100, an update still goes
    // through while a new question is refused.
    batchError_ = !replacing && copy.size() >= limit ? QuestionChecks::batchFull(limit) : QString();
    Q_EMIT checksChanged();
    if (!passed || !batchError_.isEmpty()) {
        return false;
    }

    // The question is built, and put in its place below, before the form is cleared, because
    // clearForm empties the inputs and resets both the mode and editingIndex_.
    const SubmissionQuestion question = QuestionChecks::questionFrom(inputs_, trueFalseMode_);
    if (replacing) {
        copy[editingIndex_] = question;
    } else {
        copy.append(question);
    }
    // The form is empty before the owner hears of the new batch.
    clearForm();
    Q_EMIT questionsUpdated(QVariant::fromValue(copy));
    return true;
}

void QuestionEntryForm::clearForm()
{
    for (int field = 0; field < 5; ++field) {
        setInput(field, QString());
    }
    editingIndex_ = -1;
    trueFalseMode_ = false;
    trueFalseAnswer_ = true;
    Q_EMIT changed();
    clearChecks();
}

void QuestionEntryForm::loadQuestion(int index)
{
    const QList<SubmissionQuestion> current = batch();
    if (index < 0 || index >= current.size()) {
        return;
    }
    // q refers into the local list, not into the model, so it stays valid even if a slot reacting
    // to the signals below changes the batch.
    const SubmissionQuestion &q = current.at(index);
    editingIndex_ = index;
    setInput(0, q.question);
    setInput(1, q.option1);
    setInput(2, q.option2);
    setInput(3, q.option3.value_or(QString()));
    setInput(4, q.option4.value_or(QString()));
    trueFalseMode_ = q.isTrueFalse;
    if (q.isTrueFalse) {
        // A true/false question keeps its correct answer in option 1, so that text alone tells the
        // answer, in any letter case. For a multiple-choice question the last answer chosen is
        // left as it was.
        trueFalseAnswer_ = q.option1.toLower() == u"true";
    }
    Q_EMIT changed();
    clearChecks();
}

void QuestionEntryForm::deleteQuestion(int index)
{
    QList<SubmissionQuestion> copy = batch();
    if (index < 0 || index >= copy.size()) {
        return;
    }
    copy.removeAt(index);
    // Editing position 4 while position 1 is deleted moves the form to 3; deleting a later
    // position leaves it alone. While adding, the index is -1 and neither branch applies.
    if (editingIndex_ == index) {
        clearForm();
    } else if (editingIndex_ > index) {
        // The same question, one place up.
        setEditingIndex(editingIndex_ - 1);
    }
    Q_EMIT questionsUpdated(QVariant::fromValue(copy));
}

void QuestionEntryForm::deleteQuestions(const QList<int> &indexes)
{
    QList<SubmissionQuestion> copy = batch();
    QList<int> rows;
    for (int index : indexes) {
        // A position given twice must count once, or the second removal would take the question
        // that moved into its place.
        if (index >= 0 && index < copy.size() && !rows.contains(index)) {
            rows << index;
        }
    }
    if (rows.isEmpty()) {
        return;
    }
    // Removing from the highest position down keeps the remaining positions valid. With A, B, C, D
    // and rows 1 and 3, D goes first and then B; in rising order, removing B would leave nothing
    // at position 3.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : std::as_const(rows)) {
        copy.removeAt(row);
    }
    Q_EMIT questionsUpdated(QVariant::fromValue(copy));
    if (rows.contains(editingIndex_)) {
        clearForm();
    } else if (editingIndex_ >= 0) {
        // The same question, as many places up as questions before it went.
        setEditingIndex(editingIndex_ - int(std::count_if(rows.cbegin(), rows.cend(),
                                                          [this](int row) { return row < editingIndex_; })));
    }
}

void QuestionEntryForm::setTrueFalseMode(bool on)
{
    // The option fields come and go with the mode, and their checks with them.
    for (int field = 1; field < 5; ++field) {
        errors_[field].clear();
    }
    Q_EMIT checksChanged();
    if (on) {
        trueFalseMode_ = true;
        Q_EMIT changed();
        // Fills the options from the last answer chosen, writing over what was typed in them. The
        // typed options are not kept, so switching the mode off gives empty fields.
        updateTrueFalseOptions(trueFalseAnswer_);
        return;
    }
    trueFalseMode_ = false;
    for (int field = 1; field < 5; ++field) {
        setInput(field, QString());
    }
    Q_EMIT changed();
}

void QuestionEntryForm::updateTrueFalseOptions(bool answer)
{
    trueFalseAnswer_ = answer;
    // The correct answer goes into option 1, the place from which loadQuestion reads it back: an
    // answer of false gives "False" and then "True".
    setInput(1, answer ? kTrue : kFalse);
    setInput(2, answer ? kFalse : kTrue);
    setInput(3, QString());
    setInput(4, QString());
    Q_EMIT changed();
}

DraftEntry QuestionEntryForm::entry() const
{
    DraftEntry entry;
    entry.inputs = inputs_;
    entry.trueFalse = trueFalseMode_;
    entry.trueFalseAnswer = trueFalseAnswer_;
    // The draft's position stays unset while adding, so -1 is never stored as if it were a place
    // in the batch.
    if (isEditing()) {
        entry.editingIndex = editingIndex_;
    }
    return entry;
}

void QuestionEntryForm::restoreEntry(const DraftEntry &entry)
{
    for (int field = 0; field < 5; ++field) {
        setInput(field, entry.inputs[field]);
    }
    trueFalseMode_ = entry.trueFalse;
    trueFalseAnswer_ = entry.trueFalseAnswer;
    // The position is judged against the batch held now, so the batch has to be set and filled
    // before the entry is restored. Position 7 with five questions becomes -1, and the restored
    // text is then a new question.
    const int size = int(batch().size());
    editingIndex_ = entry.editingIndex && *entry.editingIndex < size ? *entry.editingIndex : -1;
    Q_EMIT changed();
    clearChecks();
}

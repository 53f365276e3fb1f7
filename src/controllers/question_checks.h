#pragma once

#include "models/submission_question_model.h"

#include <QString>

#include <array>

// The rules a question and a batch keep before the teacher gives consent, in the entry form's own
// words: one set for typed and imported questions alike, matching what the server refuses, so that
// no batch is refused after the consent without a pointer to its question.
namespace QuestionChecks {

// Characters (code points, as the server counts them) a field may hold once trimmed.
inline constexpr int kMaxFieldLength = 1000;
// Questions one submission takes unless the installation says otherwise (maxBatchSize).
inline constexpr int kDefaultMaxBatchSize = 100;

// The five inputs: the question, then options 1 to 4.
using Inputs = std::array<QString, 5>;

// Each input's check text, empty when it passes:
// - the question and options 1 and 2 must hold more than blanks; options 3 and 4 must not be empty,
//   but blanks alone pass and mean "no such option";
// - no field is longer than kMaxFieldLength;
// - the options present all differ, trimmed and letter case ignored (said at the later one).
// In true/false mode the option fields are not on screen: only the question is checked.
Inputs fieldChecks(const Inputs &inputs, bool trueFalseMode);

// The question the inputs make, each text without its leading and trailing blanks; in true/false
// mode options 3 and 4 are none.
SubmissionQuestion questionFrom(const Inputs &inputs, bool trueFalseMode);

// What makes two questions the same to a teacher: type, text and options, with blanks at the ends,
// runs of blanks and letter case set aside. Equal keys, same question.
QString sameQuestionKey(const SubmissionQuestion &question);

// "Add Question" on a batch that holds maxBatchSize questions already.
QString batchFull(int maxBatchSize);
// Why a batch of count questions cannot be sent; empty while count is within the limit.
QString batchTooLarge(int count, int maxBatchSize);

} // namespace QuestionChecks

/*
 * Keeps the quiz size and its buffer within the number of questions available, and derives slider
 * ranges, labels and hints from them. A new total or size passes through applyLimits(), and the
 * remaining methods only read the result.
 */
#include "controllers/quiz_sizing.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

void QuizSizing::setTotalAvailable(int total)
{
    totalAvailable_ = total;
    applyLimits();
}

void QuizSizing::chooseSize(double value)
{
    // Rounds to the nearest multiple of 5, so 12 becomes 10 and 13 becomes 15. The limits have the
    // last word: if 23 is the upper limit, choosing 23 rounds to 25 and is cut back to 23.
    numberOfQuestions_ = std::round(value / 5.0) * 5.0;
    applyLimits();
}

void QuizSizing::reset()
{
    numberOfQuestions_ = kMinSize;
    // Set directly, without applyLimits(), so the buffer starts at 5 although the total is 0.
    bufferQuestions_ = 5;
    totalAvailable_ = 0;
}

void QuizSizing::applyLimits()
{
    // Returning here also keeps the total from pushing the upper bound below the lower one in the
    // clamp that follows. The buffer falls to 0, and a larger total later does not restore it.
    if (totalAvailable_ < kMinSize) {
        numberOfQuestions_ = kMinSize;
        bufferQuestions_ = 0;
        return;
    }
    numberOfQuestions_ = std::clamp(numberOfQuestions_, double(kMinSize), double(std::min(totalAvailable_, kMaxSize)));
    // Must come after the size, because bufferLimit() is what the size leaves over.
    bufferQuestions_ = std::clamp(bufferQuestions_, 0.0, double(bufferLimit()));
}

bool QuizSizing::fits() const
{
    return totalAvailable_ >= kMinSize && numberOfQuestions_ >= kMinSize &&
           numberOfQuestions_ + bufferQuestions_ <= totalAvailable_;
}

double QuizSizing::questionsPerTopic(int topicCount) const
{
    return topicCount > 0 ? (numberOfQuestions_ + bufferQuestions_) / double(topicCount) : 0;
}

int QuizSizing::bufferLimit() const
{
    // With 32 available and a size of 20, 12 are left, cut to kMaxBuffer if that is less.
    return std::clamp(totalAvailable_ - int(std::floor(numberOfQuestions_)), 0, kMaxBuffer);
}

double QuizSizing::sizeSliderTo() const
{
    return sizeSliderEnabled() ? std::min(totalAvailable_, kMaxSize) : 15;
}

double QuizSizing::sizeSliderValue() const
{
    return sizeSliderEnabled() ? std::clamp(numberOfQuestions_, double(kMinSize), sizeSliderTo()) : kMinSize;
}

double QuizSizing::sizeSliderStepSize() const
{
    if (!sizeSliderEnabled()) {
        return 5;
    }
    const int largest = std::min(totalAvailable_, kMaxSize);
    // Whole steps of at least 5 that end exactly on the maximum: a range of 22 gives 4 divisions
    // of 5.5. A range under 5 is a single step.
    const int divisions = largest <= kMinSize ? 1 : std::max((largest - kMinSize) / 5, 1);
    return double(largest - kMinSize) / divisions;
}

bool QuizSizing::bufferSliderEnabled() const
{
    return totalAvailable_ >= kMinSize && bufferLimit() > 0;
}

double QuizSizing::bufferSliderTo() const
{
    // A disabled slider still needs a range to sit at 0 in.
    return bufferSliderEnabled() ? bufferLimit() : kMaxBuffer;
}

double QuizSizing::bufferSliderValue() const
{
    return bufferSliderEnabled() ? std::clamp(bufferQuestions_, 0.0, double(bufferLimit())) : 0;
}

QString QuizSizing::numberOfQuestionsLabel() const
{
    return QStringLiteral("Number of Questions: %1").arg(int(std::floor(numberOfQuestions_)));
}

QString QuizSizing::bufferQuestionsLabel() const
{
    return QStringLiteral("Buffer Questions: %1").arg(int(std::floor(bufferQuestions_)));
}

QString QuizSizing::sizeError() const
{
    return sizeSliderEnabled()
               ? QString()
               : QStringLiteral("Please select more topics. Currently available: %1 questions").arg(totalAvailable_);
}

QString QuizSizing::bufferError() const
{
    return totalAvailable_ < kMinSize ? QStringLiteral("Select more topics to enable buffer questions") : QString();
}

QString QuizSizing::bufferInfo() const
{
    // Enough questions, but the size uses them all; bufferError() covers the case of too few.
    return totalAvailable_ >= kMinSize && bufferLimit() == 0
               ? QStringLiteral("No buffer questions available for selected topics")
               : QString();
}

QString QuizSizing::totalPoolText() const
{
    // Rounds down the sum, so 20 and 4.6 show as 24.
    return QString::number(int(std::floor(numberOfQuestions_ + bufferQuestions_)));
}

QString QuizSizing::perAttemptText() const
{
    return QString::number(int(std::floor(numberOfQuestions_)));
}

QString QuizSizing::perTopicText(int topicCount) const
{
    return QLocale::c().toString(questionsPerTopic(topicCount), 'f', 1);
}

QString QuizSizing::availableText() const
{
    return QString::number(totalAvailable_);
}

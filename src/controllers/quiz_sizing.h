#pragma once

#include <QString>

// A quiz's size (questions per attempt) and buffer (extra questions in the pool) for the number of
// questions the ticked topics offer: the snapping, the limits, and what the two sliders and the
// summary show. A plain value; the quiz setup controller owns one.
class QuizSizing
{
public:
    static constexpr int kMinSize = 10;
    static constexpr int kMaxSize = 30;
    static constexpr int kMaxBuffer = 10;

    double numberOfQuestions() const { return numberOfQuestions_; }
    double bufferQuestions() const { return bufferQuestions_; }
    int totalAvailable() const { return totalAvailable_; }

    // The questions on offer changed: size and buffer are held within their new limits.
    void setTotalAvailable(int total);
    // The size slider: snapped to a multiple of 5 first, then limited (with 13 on offer a chosen 13
    // becomes 15 and then 13).
    void chooseSize(double value);
    // The buffer slider: taken as it comes; the slider keeps it in range.
    void chooseBuffer(double value) { bufferQuestions_ = value; }
    // A new class, subject or language unticked every topic: nothing is on offer, and size and
    // buffer keep their values until the next tick limits them.
    void withdraw() { totalAvailable_ = 0; }
    // 10 and 5, nothing on offer.
    void reset();

    // Whether size and buffer fit into what is on offer (the size at least 10).
    bool fits() const;
    // Size plus buffer spread over the ticked topics; 0 with none.
    double questionsPerTopic(int topicCount) const;

    int bufferLimit() const;
    bool sizeSliderEnabled() const { return totalAvailable_ >= kMinSize; }
    double sizeSliderTo() const;
    double sizeSliderValue() const;
    double sizeSliderStepSize() const;
    bool bufferSliderEnabled() const;
    double bufferSliderTo() const;
    double bufferSliderValue() const;

    QString numberOfQuestionsLabel() const;
    QString bufferQuestionsLabel() const;
    QString sizeError() const;
    QString bufferError() const;
    QString bufferInfo() const;
    QString totalPoolText() const;
    QString perAttemptText() const;
    QString perTopicText(int topicCount) const;
    QString availableText() const;

private:
    void applyLimits();

    double numberOfQuestions_ = kMinSize;
    double bufferQuestions_ = 5;
    int totalAvailable_ = 0;
};

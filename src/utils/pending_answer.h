#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTimer>

#include <coroutine>
#include <functional>
#include <optional>
#include <utility>

// A question put to the teacher through a dialog: the asking coroutine waits here until the dialog
// answers. One question at a time.
class PendingAnswer
{
public:
    PendingAnswer() = default;
    PendingAnswer(const PendingAnswer &) = delete;
    PendingAnswer &operator=(const PendingAnswer &) = delete;
    // A question still open is answered "none" once control is back in the event loop: never resumed
    // from inside a destructor, where the frame would run on among half-destroyed objects.
    ~PendingAnswer()
    {
        if (waiter_) {
            *result_ = std::nullopt;
            QTimer::singleShot(0, QCoreApplication::instance(), [handle = waiter_] { handle.resume(); });
        }
    }

    bool waiting() const { return bool(waiter_); }

    // co_await wait(&result, asked): asked runs once the asker is suspended (to open the dialog).
    struct Awaiter
    {
        PendingAnswer *pending;
        std::optional<QString> *result;
        std::function<void()> asked;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            pending->waiter_ = handle;
            pending->result_ = result;
            asked();
        }
        void await_resume() const noexcept {}
    };
    Awaiter wait(std::optional<QString> *result, std::function<void()> asked) { return {this, result, std::move(asked)}; }

    // Hands the answer over; answered runs before the asker resumes. Nothing when nobody waits.
    void answer(std::optional<QString> value, const std::function<void()> &answered)
    {
        if (!waiter_) {
            return;
        }
        const std::coroutine_handle<> handle = std::exchange(waiter_, nullptr);
        *std::exchange(result_, nullptr) = std::move(value);
        answered();
        handle.resume();
    }

private:
    std::coroutine_handle<> waiter_;
    std::optional<QString> *result_ = nullptr; // lives in the suspended frame
};

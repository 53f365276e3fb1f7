#include "services/file_picker.h"

#include "services/folder_picker.h"

#include <QCoreApplication>
#include <QTimer>

// Suspends the asking coroutine until accept, reject or the picker's end.
struct DialogFilePicker::Answer
{
    DialogFilePicker *picker;
    std::optional<QString> *result;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept
    {
        picker->waiter_ = handle;
        picker->result_ = result;
        Q_EMIT picker->questionChanged();
        Q_EMIT picker->openRequested();
    }
    void await_resume() const noexcept {}
};

DialogFilePicker::~DialogFilePicker()
{
    if (waiter_) {
        // Never resumed from inside a destructor: the frame would run on among half-destroyed objects.
        *result_ = std::nullopt;
        QTimer::singleShot(0, QCoreApplication::instance(), [handle = waiter_] { handle.resume(); });
    }
}

QUrl DialogFilePicker::startFolderUrl() const
{
    // Where the teacher last saved a paper, a workbook or the template; home otherwise.
    return QUrl::fromLocalFile(FolderPicker::startFolder());
}

QCoro::Task<std::optional<QString>> DialogFilePicker::chooseFile(QString title, QStringList nameFilters)
{
    if (waiter_) {
        // One question at a time.
        co_return std::nullopt;
    }
    title_ = std::move(title);
    nameFilters_ = std::move(nameFilters);
    std::optional<QString> file;
    co_await Answer{this, &file};
    co_return file;
}

void DialogFilePicker::accept(const QUrl &chosen)
{
    const QString path = chosen.isLocalFile() ? chosen.toLocalFile() : QString();
    answer(path.isEmpty() ? std::nullopt : std::optional(path));
}

void DialogFilePicker::reject()
{
    answer(std::nullopt);
}

void DialogFilePicker::answer(std::optional<QString> file)
{
    if (!waiter_) {
        return;
    }
    const std::coroutine_handle<> handle = std::exchange(waiter_, nullptr);
    *std::exchange(result_, nullptr) = std::move(file);
    Q_EMIT questionChanged();
    handle.resume();
}

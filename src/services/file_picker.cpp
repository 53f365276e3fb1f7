#include "services/file_picker.h"

#include "services/folder_picker.h"


QUrl DialogFilePicker::startFolderUrl() const
{
    // Where the teacher last saved a paper, a workbook or the template; home otherwise.
    return QUrl::fromLocalFile(FolderPicker::startFolder());
}

QCoro::Task<std::optional<QString>> DialogFilePicker::chooseFile(QString title, QStringList nameFilters)
{
    if (pending_.waiting()) {
        // One question at a time.
        co_return std::nullopt;
    }
    title_ = std::move(title);
    nameFilters_ = std::move(nameFilters);
    std::optional<QString> file;
    // A named awaiter: GCC 12 mishandles temporaries inside a co_await expression.
    PendingAnswer::Awaiter question = pending_.wait(&file, [this] {
        Q_EMIT questionChanged();
        Q_EMIT openRequested();
    });
    co_await question;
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
    pending_.answer(std::move(file), [this] { Q_EMIT questionChanged(); });
}

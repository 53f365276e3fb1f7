#pragma once

// Folder pickers and disk faults for export tests: a chosen (or cancelled) folder, a disk that
// fills up, and a folder that disappears after it is chosen.

#include "services/folder_picker.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <csignal>
#include <optional>
#include <sys/resource.h>

// Gives a fixed folder, or none as if the teacher cancelled.
class FakeFolderPicker final : public FolderPicker
{
public:
    std::optional<QString> folder;
    QStringList titles;

    QCoro::Task<std::optional<QString>> chooseFolder(QString title) override
    {
        titles << title;
        // A copy: QCoro's co_return of a non-const lvalue moves from it.
        co_return std::optional<QString>(folder);
    }
};

// While it lives, no file of this process grows past the limit: writing past it fails with EFBIG
// instead of killing the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// Gives the folder, which then vanishes at once and a file takes its name: it cannot be made again.
class VanishingFolderPicker final : public FolderPicker
{
public:
    QString folder;

    QCoro::Task<std::optional<QString>> chooseFolder(QString) override
    {
        QDir(folder).removeRecursively();
        QFile taken(folder);
        taken.open(QIODevice::WriteOnly);
        co_return std::optional<QString>(folder);
    }
};

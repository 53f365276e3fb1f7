#include "services/folder_picker.h"

#include "services/preference_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <qpa/qplatformtheme.h>
#include <private/qguiapplication_p.h>

QString FolderPicker::startFolder()
{
    const QString last = PreferenceStore::settings().value(QLatin1String(kLastExportFolderKey)).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir()) {
        return last;
    }
    return QDir::homePath();
}

void FolderPicker::rememberExportFolder(const QString &folder)
{
    PreferenceStore::settings().setValue(QLatin1String(kLastExportFolderKey), QDir(folder).absolutePath());
}

bool DialogFolderPicker::platformDialog()
{
    const QPlatformTheme *theme = QGuiApplicationPrivate::platformTheme();
    return theme && theme->usePlatformNativeDialog(QPlatformTheme::FileDialog);
}

// Suspends the asking coroutine until accept, reject or the picker's end.
struct DialogFolderPicker::Answer
{
    DialogFolderPicker *picker;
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

DialogFolderPicker::~DialogFolderPicker()
{
    if (waiter_) {
        // Never resumed from inside a destructor: the frame would run on among half-destroyed objects.
        *result_ = std::nullopt;
        QTimer::singleShot(0, QCoreApplication::instance(), [handle = waiter_] { handle.resume(); });
    }
}

QCoro::Task<std::optional<QString>> DialogFolderPicker::chooseFolder(QString title)
{
    if (waiter_) {
        // One question at a time.
        co_return std::nullopt;
    }
    title_ = std::move(title);
    std::optional<QString> folder;
    co_await Answer{this, &folder};
    co_return folder;
}

void DialogFolderPicker::accept(const QUrl &chosen, const QUrl &shown)
{
    // "Choose" with nothing highlighted chooses the folder on show.
    const QUrl &folder = chosen.isEmpty() ? shown : chosen;
    const QString path = folder.isLocalFile() ? folder.toLocalFile() : folder.toString();
    answer(path.isEmpty() ? std::nullopt : std::optional(path));
}

void DialogFolderPicker::reject()
{
    answer(std::nullopt);
}

void DialogFolderPicker::answer(std::optional<QString> folder)
{
    if (!waiter_) {
        return;
    }
    const std::coroutine_handle<> handle = std::exchange(waiter_, nullptr);
    *std::exchange(result_, nullptr) = std::move(folder);
    Q_EMIT questionChanged();
    handle.resume();
}

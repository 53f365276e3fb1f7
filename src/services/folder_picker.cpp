#include "services/folder_picker.h"

#include "services/preference_store.h"

#include <QDir>
#include <QFileInfo>
#include <qpa/qplatformdialoghelper.h>
#include <qpa/qplatformtheme.h>
#include <private/qguiapplication_p.h>

#include <memory>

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

bool DialogFolderPicker::desktopHasFolderDialog()
{
    // The portal theme says it has a file dialog even when no portal runs, and then makes none: Qt
    // Quick would fall back to its own, which cannot choose an empty folder. Only a helper the theme
    // really makes counts.
    const QPlatformTheme *theme = QGuiApplicationPrivate::platformTheme();
    if (!theme || !theme->usePlatformNativeDialog(QPlatformTheme::FileDialog)) {
        return false;
    }
    const std::unique_ptr<QPlatformDialogHelper> helper(theme->createPlatformDialogHelper(QPlatformTheme::FileDialog));
    return helper != nullptr;
}

QCoro::Task<std::optional<QString>> DialogFolderPicker::chooseFolder(QString title)
{
    if (pending_.waiting()) {
        // One question at a time.
        co_return std::nullopt;
    }
    title_ = std::move(title);
    platformDialog_ = desktopHasFolderDialog();
    std::optional<QString> folder;
    // A named awaiter: GCC 12 mishandles temporaries inside a co_await expression.
    PendingAnswer::Awaiter question = pending_.wait(&folder, [this] {
        Q_EMIT questionChanged();
        Q_EMIT openRequested();
    });
    co_await question;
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
    pending_.answer(std::move(folder), [this] { Q_EMIT questionChanged(); });
}

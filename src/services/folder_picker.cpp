/*
 * Asks for an export folder and remembers the last one used. A question goes first to the
 * desktop's own chooser; unless that ends in a choice or a cancellation, openRequested brings up
 * the program's dialog, whose accept() or reject() resumes the waiting coroutine through pending_.
 * asking_ stays true across both stages.
 */
#include "services/folder_picker.h"

#include "services/desktop_portal.h"
#include "services/notification_service.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcFolderPicker, "orvanta.picker", QtInfoMsg)

FolderPicker::FolderPicker(QObject *parent)
    : QObject(parent), own_(new Preferences(this)), preferences_(own_)
{}

QString FolderPicker::startFolderIn(const Preferences &preferences)
{
    const QString last = preferences.value(QLatin1String(kLastExportFolderKey)).toString();
    // A remembered folder that has since been deleted falls through to the home folder; the stored
    // value is left alone.
    if (!last.isEmpty() && QFileInfo(last).isDir()) {
        return last;
    }
    return QDir::homePath();
}

void FolderPicker::rememberExportFolder(const QString &folder, const Notifier &notifier)
{
    // Stored absolute, so that the value does not depend on the working folder of a later run.
    preferences_->setValue(QLatin1String(kLastExportFolderKey), QDir(folder).absolutePath());
    // The export itself went through: a warning, not an error.
    if (const QString words = preferences_->save(); !words.isEmpty()) {
        notifier.warning(words, QStringLiteral("Settings Not Saved"));
    }
}

void DialogFolderPicker::setState(bool asking, bool portalOpen)
{
    if (asking_ != asking || portalOpen_ != portalOpen) {
        asking_ = asking;
        portalOpen_ = portalOpen;
        Q_EMIT questionChanged();
    }
}

QCoro::Task<std::optional<QString>> DialogFolderPicker::chooseFolder(QString title)
{
    if (asking_) {
        // One question at a time.
        co_return std::nullopt;
    }
    // The picker may be destroyed while the coroutine is suspended; self is checked before any
    // member is touched again.
    QPointer<DialogFolderPicker> self(this);
    title_ = std::move(title);
    setState(true, false);
    if (!portal_) {
        portal_ = new PortalFileChooser(QDBusConnection::sessionBus(), this);
    }
    PortalQuestion question{title_, true, startFolder(), {}, DesktopPortal::parentWindow(), QStringLiteral("Choose")};
    const PortalChoice choice = co_await portal_->askIfPresent(question, [this] { setState(true, true); });
    if (!self) {
        co_return std::nullopt;
    }
    // The scrim goes, but the question stays open for the program's own dialog.
    setState(true, false);
    if (choice.outcome == PortalChoice::Chosen || choice.outcome == PortalChoice::Cancelled) {
        setState(false, false);
        co_return choice.outcome == PortalChoice::Chosen ? std::optional(choice.path) : std::nullopt;
    }
    if (choice.outcome == PortalChoice::Failed) {
        qCDebug(lcFolderPicker).noquote() << "The desktop's folder chooser failed, the program's own asks:"
                                          << choice.error;
    }
    // Lives in the coroutine's frame, so it can be filled and returned without touching the picker
    // again; it stays none when the question is cancelled.
    std::optional<QString> folder;
    // A named awaiter: GCC 12 mishandles temporaries inside a co_await expression.
    PendingAnswer::Awaiter asked = pending_.wait(&folder, [this] { Q_EMIT openRequested(); });
    co_await asked;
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

void DialogFolderPicker::cancelPortal()
{
    if (portalOpen_ && portal_) {
        portal_->close();
    }
}

void DialogFolderPicker::answer(std::optional<QString> folder)
{
    // The state is reset here, not in chooseFolder(), which touches no member after this wait.
    pending_.answer(std::move(folder), [this] { setState(false, false); });
}

#include "services/file_picker.h"

#include "services/desktop_portal.h"
#include "services/folder_picker.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcFilePicker, "orvanta.picker.file", QtInfoMsg)

FilePicker::FilePicker(QObject *parent) : QObject(parent), own_(new Preferences(this)), preferences_(own_) {}

QUrl DialogFilePicker::startFolderUrl() const
{
    // Where the teacher last saved a paper, a workbook or the template; home otherwise.
    return QUrl::fromLocalFile(FolderPicker::startFolderIn(*preferences()));
}

void DialogFilePicker::setState(bool asking, bool portalOpen)
{
    if (asking_ != asking || portalOpen_ != portalOpen) {
        asking_ = asking;
        portalOpen_ = portalOpen;
        Q_EMIT questionChanged();
    }
}

QCoro::Task<std::optional<QString>> DialogFilePicker::chooseFile(QString title, QStringList nameFilters)
{
    if (asking_) {
        // One question at a time.
        co_return std::nullopt;
    }
    QPointer<DialogFilePicker> self(this);
    title_ = std::move(title);
    nameFilters_ = std::move(nameFilters);
    setState(true, false);
    if (!portal_) {
        portal_ = new PortalFileChooser(QDBusConnection::sessionBus(), this);
    }
    PortalQuestion question{title_, false, FolderPicker::startFolderIn(*preferences()), nameFilters_, DesktopPortal::parentWindow(), {}};
    const PortalChoice choice = co_await portal_->askIfPresent(question, [this] { setState(true, true); });
    if (!self) {
        co_return std::nullopt;
    }
    setState(true, false);
    if (choice.outcome == PortalChoice::Chosen || choice.outcome == PortalChoice::Cancelled) {
        setState(false, false);
        co_return choice.outcome == PortalChoice::Chosen ? std::optional(choice.path) : std::nullopt;
    }
    if (choice.outcome == PortalChoice::Failed) {
        qCDebug(lcFilePicker).noquote() << "The desktop's file chooser failed, the program's own asks:" << choice.error;
    }
    std::optional<QString> file;
    // A named awaiter: GCC 12 mishandles temporaries inside a co_await expression.
    PendingAnswer::Awaiter asked = pending_.wait(&file, [this] { Q_EMIT openRequested(); });
    co_await asked;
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

void DialogFilePicker::cancelPortal()
{
    if (portalOpen_ && portal_) {
        portal_->close();
    }
}

void DialogFilePicker::answer(std::optional<QString> file)
{
    pending_.answer(std::move(file), [this] { setState(false, false); });
}

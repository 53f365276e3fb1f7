#pragma once

#include "services/notification_service.h"
#include "services/preferences.h"
#include "utils/pending_answer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Asks the teacher for a folder to export into. Tests put a fake in its place.
class FolderPicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An interface: use DialogFolderPicker")
    // Where the last export folder is kept (QML: App.preferences); without them, its own on the
    // application's file.
    Q_PROPERTY(Preferences *preferences READ preferences WRITE setPreferences)
public:
    explicit FolderPicker(QObject *parent = nullptr);
    Preferences *preferences() const { return preferences_; }
    void setPreferences(Preferences *preferences) { preferences_ = preferences ? preferences : own_; }

    // The chosen folder's local path, or none when the teacher cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QString title) = 0;

    static constexpr auto kLastExportFolderKey = "last_export_folder";
    // Where the picker opens: the folder of the last saved paper or workbook while it exists, else
    // the home folder (never the program's working folder).
    QString startFolder() const { return startFolderIn(*preferences_); }
    static QString startFolderIn(const Preferences &preferences);
    // A paper or workbook was saved there; a folder that could not be kept is said through notifier.
    void rememberExportFolder(const QString &folder, const Notifier &notifier);

private:
    Preferences *own_;
    Preferences *preferences_;
};

class PortalFileChooser;

// The production picker. Where the desktop has a portal on the session bus (asked at each question:
// a portal may come later), its folder chooser asks; everywhere else the program's own dialog
// (widgets/FolderPickerDialog.qml), which opens on openRequested and answers with accept or reject.
// While the portal's chooser is open, portalOpen holds a modal scrim over the window.
class DialogFolderPicker : public FolderPicker
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY questionChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY questionChanged)
    Q_PROPERTY(bool portalOpen READ portalOpen NOTIFY questionChanged)
    Q_PROPERTY(QUrl startFolder READ startFolderUrl NOTIFY questionChanged)
public:
    using FolderPicker::FolderPicker;
    QCoro::Task<std::optional<QString>> chooseFolder(QString title) override;

    QString title() const { return title_; }
    // A question is open, in whichever dialog: a second one is refused.
    bool waiting() const { return asking_; }
    bool portalOpen() const { return portalOpen_; }
    QUrl startFolderUrl() const { return QUrl::fromLocalFile(startFolder()); }

    Q_INVOKABLE void accept(const QUrl &chosen, const QUrl &shown = {});
    Q_INVOKABLE void reject();
    // Closes the portal's chooser from the program's window.
    Q_INVOKABLE void cancelPortal();

Q_SIGNALS:
    void openRequested();
    void questionChanged();

private:
    void answer(std::optional<QString> folder);
    void setState(bool asking, bool portalOpen);

    QString title_;
    bool asking_ = false;
    bool portalOpen_ = false;
    PortalFileChooser *portal_ = nullptr; // made at the first question: no bus at start-up
    // A question still open is answered "cancelled" once control is back in the event loop, when
    // whoever asked has usually gone too.
    PendingAnswer pending_;
};

#pragma once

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
public:
    using QObject::QObject;

    // The chosen folder's local path, or none when the teacher cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QString title) = 0;

    static constexpr auto kLastExportFolderKey = "last_export_folder";
    // Where the picker opens: the folder of the last saved paper or workbook while it exists, else
    // the home folder (never the program's working folder).
    static QString startFolder();
    // A paper or workbook was saved there.
    static void rememberExportFolder(const QString &folder);
};

// The production picker: a bridge to a folder dialog in QML (widgets/FolderPickerDialog.qml), which
// opens on openRequested and answers with accept or reject.
class DialogFolderPicker : public FolderPicker
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY questionChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY questionChanged)
    Q_PROPERTY(QUrl startFolder READ startFolderUrl NOTIFY questionChanged)
    Q_PROPERTY(bool platformDialog READ platformDialog NOTIFY questionChanged)
public:
    using FolderPicker::FolderPicker;
    QCoro::Task<std::optional<QString>> chooseFolder(QString title) override;

    QString title() const { return title_; }
    bool waiting() const { return pending_.waiting(); }
    QUrl startFolderUrl() const { return QUrl::fromLocalFile(startFolder()); }
    // Whether the desktop has a folder chooser of its own (a portal, a desktop theme); otherwise the
    // program's own dialog asks. Read again for every question: a portal may come or go.
    bool platformDialog() const { return platformDialog_; }
    static bool desktopHasFolderDialog();

    Q_INVOKABLE void accept(const QUrl &chosen, const QUrl &shown = {});
    Q_INVOKABLE void reject();

Q_SIGNALS:
    void openRequested();
    void questionChanged();

private:
    void answer(std::optional<QString> folder);

    QString title_;
    bool platformDialog_ = desktopHasFolderDialog();
    // A question still open is answered "cancelled" once control is back in the event loop, when
    // whoever asked has usually gone too.
    PendingAnswer pending_;
};

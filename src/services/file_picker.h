#pragma once

#include "services/preferences.h"
#include "utils/pending_answer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Asks the teacher for a file to open. Tests put a fake in its place.
class FilePicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An interface: use DialogFilePicker")
    // Where the last export folder, the dialog's start, is read (QML: App.preferences); without
    // them, its own on the application's file.
    Q_PROPERTY(Preferences *preferences READ preferences WRITE setPreferences)
public:
    explicit FilePicker(QObject *parent = nullptr);
    Preferences *preferences() const { return preferences_; }
    void setPreferences(Preferences *preferences) { preferences_ = preferences ? preferences : own_; }

    // The chosen file's local path, or none when the teacher cancelled. nameFilters as the
    // platform's dialogs take them ("Spreadsheets (*.xlsx *.csv)").
    virtual QCoro::Task<std::optional<QString>> chooseFile(QString title, QStringList nameFilters) = 0;

private:
    Preferences *own_;
    Preferences *preferences_;
};

class PortalFileChooser;

// The production picker: the desktop's portal where the session bus has one (asked at each
// question), else the program's own dialog in file mode (widgets/FilePickerDialog.qml), which opens
// on openRequested, in the folder of the last export (else home), and answers with accept or reject.
class DialogFilePicker : public FilePicker
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY questionChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY questionChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY questionChanged)
    Q_PROPERTY(bool portalOpen READ portalOpen NOTIFY questionChanged)
    Q_PROPERTY(QUrl startFolder READ startFolderUrl NOTIFY questionChanged)
public:
    using FilePicker::FilePicker;
    QCoro::Task<std::optional<QString>> chooseFile(QString title, QStringList nameFilters) override;

    QString title() const { return title_; }
    QStringList nameFilters() const { return nameFilters_; }
    bool waiting() const { return asking_; }
    bool portalOpen() const { return portalOpen_; }
    QUrl startFolderUrl() const;

    Q_INVOKABLE void accept(const QUrl &chosen);
    Q_INVOKABLE void reject();
    Q_INVOKABLE void cancelPortal();

Q_SIGNALS:
    void openRequested();
    void questionChanged();

private:
    void answer(std::optional<QString> file);
    void setState(bool asking, bool portalOpen);

    QString title_;
    QStringList nameFilters_;
    bool asking_ = false;
    bool portalOpen_ = false;
    PortalFileChooser *portal_ = nullptr; // made at the first question: no bus at start-up
    // A question still open is answered "cancelled" once control is back in the event loop.
    PendingAnswer pending_;
};

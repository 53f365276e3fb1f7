#pragma once

#include <QAbstractListModel>
#include <QFileInfoList>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The folders inside one folder, for the program's own folder dialog: where the desktop offers no
// folder chooser of its own. Hidden folders are left out; a path can be typed.
class FolderBrowser : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    Q_PROPERTY(QUrl folderUrl READ folderUrl NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY folderChanged)
public:
    enum Role { NameRole = Qt::UserRole + 1, PathRole };

    explicit FolderBrowser(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString folder() const { return folder_; }
    QUrl folderUrl() const { return QUrl::fromLocalFile(folder_); }
    bool canGoUp() const;
    QString error() const { return error_; }
    QString emptyText() const;

    // Shows the folder at path: absolute, "~/…", or relative to the folder on show. A path that is
    // not a folder leaves the folder on show and says why.
    Q_INVOKABLE bool open(const QString &path);
    Q_INVOKABLE void openRow(int row);
    Q_INVOKABLE void up();
    Q_INVOKABLE void clearError();

Q_SIGNALS:
    void folderChanged();
    void errorChanged();

private:
    void setError(const QString &error);

    QString folder_;
    QFileInfoList entries_;
    bool readable_ = true;
    QString error_;
};

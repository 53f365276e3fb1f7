#pragma once

#include <QAbstractListModel>
#include <QFileInfoList>
#include <QStringList>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The folders inside one folder, for the program's own folder and file dialog: where the desktop
// offers no chooser of its own. Hidden entries are left out; a path can be typed. In file mode the
// files that match the name filters follow the folders.
class FolderBrowser : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    Q_PROPERTY(QUrl folderUrl READ folderUrl NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY folderChanged)
    Q_PROPERTY(bool fileMode READ fileMode WRITE setFileMode NOTIFY filterChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY filterChanged)
public:
    enum Role { NameRole = Qt::UserRole + 1, PathRole, IsFolderRole };

    explicit FolderBrowser(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString folder() const { return folder_; }
    QUrl folderUrl() const { return QUrl::fromLocalFile(folder_); }
    bool canGoUp() const;
    QString error() const { return error_; }
    QString emptyText() const;
    bool fileMode() const { return fileMode_; }
    void setFileMode(bool fileMode);
    // As dialogs take them: "Spreadsheets (*.xlsx *.csv)"; none lists every file.
    QStringList nameFilters() const { return nameFilters_; }
    void setNameFilters(const QStringList &filters);
    // The file patterns of dialog-style name filters, lower case: {"*.xlsx", "*.csv"}.
    static QStringList filePatterns(const QStringList &nameFilters);

    // Shows the folder at path: absolute, "~/…", or relative to the folder on show. A path that is
    // not a folder leaves the folder on show and says why.
    Q_INVOKABLE bool open(const QString &path);
    Q_INVOKABLE void openRow(int row);
    Q_INVOKABLE void up();
    Q_INVOKABLE void clearError();
    // The file at row in file mode; empty for a folder or no such row.
    Q_INVOKABLE QUrl fileAt(int row) const;
    // The file at a typed path (as open() reads it), in file mode; empty when it is no file.
    Q_INVOKABLE QUrl fileAtPath(const QString &path) const;

Q_SIGNALS:
    void folderChanged();
    void errorChanged();
    void filterChanged();

private:
    void setError(const QString &error);
    void reread();
    QFileInfo typedTarget(const QString &path) const;

    QString folder_;
    QFileInfoList entries_;
    bool readable_ = true;
    bool fileMode_ = false;
    QStringList nameFilters_;
    QString error_;
};

#include "services/folder_browser.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

FolderBrowser::FolderBrowser(QObject *parent)
    : QAbstractListModel(parent)
{
}

int FolderBrowser::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant FolderBrowser::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const QFileInfo &entry = entries_.at(index.row());
    switch (role) {
    case NameRole:
    case Qt::DisplayRole:
        return entry.fileName();
    case PathRole:
        return entry.absoluteFilePath();
    default:
        return {};
    }
}

QHash<int, QByteArray> FolderBrowser::roleNames() const
{
    return {{NameRole, "name"}, {PathRole, "path"}};
}

bool FolderBrowser::canGoUp() const
{
    return !folder_.isEmpty() && !QDir(folder_).isRoot();
}

QString FolderBrowser::emptyText() const
{
    if (!readable_) {
        return QStringLiteral("This folder cannot be opened.");
    }
    return entries_.isEmpty() ? QStringLiteral("No folders inside. Choose saves here.") : QString();
}

bool FolderBrowser::open(const QString &path)
{
    QString wanted = path.trimmed();
    if (wanted.isEmpty()) {
        setError(QStringLiteral("Type the path of a folder."));
        return false;
    }
    if (wanted == u'~' || wanted.startsWith(QLatin1String("~/"))) {
        wanted = QDir::homePath() + wanted.mid(1);
    } else if (QUrl url(wanted); url.isLocalFile()) {
        wanted = url.toLocalFile();
    }
    const QFileInfo target(QDir(folder_.isEmpty() ? QDir::homePath() : folder_), wanted);
    if (!target.isDir()) {
        setError(QStringLiteral("There is no folder at %1.").arg(QDir::toNativeSeparators(target.absoluteFilePath())));
        return false;
    }

    beginResetModel();
    folder_ = QDir::cleanPath(target.absoluteFilePath());
    const QDir dir(folder_);
    readable_ = dir.isReadable();
    entries_ = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The C locale's collation is a byte order ("Class 10" before "Class 9"); English sorts as people do.
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::sort(entries_.begin(), entries_.end(),
              [&](const QFileInfo &a, const QFileInfo &b) { return collator.compare(a.fileName(), b.fileName()) < 0; });
    endResetModel();
    setError({});
    Q_EMIT folderChanged();
    return true;
}

void FolderBrowser::openRow(int row)
{
    if (row >= 0 && row < entries_.size()) {
        open(entries_.at(row).absoluteFilePath());
    }
}

void FolderBrowser::up()
{
    if (canGoUp()) {
        open(QFileInfo(folder_).absolutePath());
    }
}

void FolderBrowser::clearError()
{
    setError({});
}

void FolderBrowser::setError(const QString &error)
{
    if (error_ != error) {
        error_ = error;
        Q_EMIT errorChanged();
    }
}

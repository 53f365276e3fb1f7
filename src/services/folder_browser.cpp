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
    case IsFolderRole:
        return entry.isDir();
    default:
        return {};
    }
}

QHash<int, QByteArray> FolderBrowser::roleNames() const
{
    return {{NameRole, "name"}, {PathRole, "path"}, {IsFolderRole, "isFolder"}};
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
    if (!entries_.isEmpty()) {
        return {};
    }
    return fileMode_ ? QStringLiteral("No folders or matching files inside.")
                     : QStringLiteral("No folders inside. Choose saves here.");
}

void FolderBrowser::setFileMode(bool fileMode)
{
    if (fileMode_ != fileMode) {
        fileMode_ = fileMode;
        Q_EMIT filterChanged();
        reread();
    }
}

void FolderBrowser::setNameFilters(const QStringList &filters)
{
    if (nameFilters_ != filters) {
        nameFilters_ = filters;
        Q_EMIT filterChanged();
        reread();
    }
}

QStringList FolderBrowser::filePatterns(const QStringList &nameFilters)
{
    QStringList patterns;
    for (const QString &filter : nameFilters) {
        // "Spreadsheets (*.xlsx *.csv)" or a bare "*.csv".
        const qsizetype open = filter.lastIndexOf(u'(');
        const qsizetype close = filter.lastIndexOf(u')');
        const QString inner = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
        for (const QString &pattern : inner.split(u' ', Qt::SkipEmptyParts)) {
            patterns << pattern.toLower();
        }
    }
    return patterns;
}

QUrl FolderBrowser::fileAt(int row) const
{
    if (row < 0 || row >= entries_.size() || entries_.at(row).isDir()) {
        return {};
    }
    return QUrl::fromLocalFile(entries_.at(row).absoluteFilePath());
}

void FolderBrowser::reread()
{
    if (!folder_.isEmpty()) {
        open(folder_);
    }
}

bool FolderBrowser::open(const QString &path)
{
    if (path.trimmed().isEmpty()) {
        setError(QStringLiteral("Type the path of a folder."));
        return false;
    }
    const QFileInfo target = typedTarget(path);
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
    auto byName = [&](const QFileInfo &a, const QFileInfo &b) { return collator.compare(a.fileName(), b.fileName()) < 0; };
    std::sort(entries_.begin(), entries_.end(), byName);
    if (fileMode_) {
        // Matched without regard to case: "Questions.XLSX" is a spreadsheet too.
        const QStringList patterns = filePatterns(nameFilters_);
        QFileInfoList files;
        for (const QFileInfo &file : dir.entryInfoList(QDir::Files)) {
            const QString name = file.fileName().toLower();
            if (patterns.isEmpty() || std::any_of(patterns.begin(), patterns.end(), [&](const QString &pattern) {
                    return QDir::match(pattern, name);
                })) {
                files << file;
            }
        }
        std::sort(files.begin(), files.end(), byName);
        entries_ << files;
    }
    endResetModel();
    setError({});
    Q_EMIT folderChanged();
    return true;
}

QFileInfo FolderBrowser::typedTarget(const QString &path) const
{
    QString wanted = path.trimmed();
    if (wanted == u'~' || wanted.startsWith(QLatin1String("~/"))) {
        wanted = QDir::homePath() + wanted.mid(1);
    } else if (QUrl url(wanted); url.isLocalFile()) {
        wanted = url.toLocalFile();
    }
    return QFileInfo(QDir(folder_.isEmpty() ? QDir::homePath() : folder_), wanted);
}

QUrl FolderBrowser::fileAtPath(const QString &path) const
{
    if (!fileMode_ || path.trimmed().isEmpty()) {
        return {};
    }
    const QFileInfo target = typedTarget(path);
    return target.isFile() ? QUrl::fromLocalFile(target.absoluteFilePath()) : QUrl();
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

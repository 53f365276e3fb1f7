#include "export/export_file.h"

#include <QDir>
#include <QSaveFile>

QString pathSafeFileNamePart(const QString &text)
{
    QString part = text;
    part.replace(u'/', u'_').replace(u'\\', u'_').replace(QChar(0), u'_');
    part.replace(QStringLiteral(".."), QStringLiteral("_"));
    return part;
}

QString safeFileNamePart(const QString &text)
{
    return pathSafeFileNamePart(QString(text).replace(u' ', u'_'));
}

QString fileTimestamp(const QDateTime &now)
{
    return now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss"));
}

QString writeExportFile(const QString &folder, const QString &fileName, const QByteArray &bytes,
                        QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error) {
            *error = reason;
        }
        return QString();
    };
    const QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) {
        return fail(QStringLiteral("Could not create the folder %1").arg(folder));
    }
    const QString path = dir.filePath(fileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return fail(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
    }
    return path;
}

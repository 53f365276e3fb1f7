#include "utils/assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>

namespace Assets {

QString directory()
{
    return directoryFor(QCoreApplication::applicationDirPath());
}

QString directoryFor(const QString &programDir)
{
    const QString overridden = qEnvironmentVariable("ORVANTA_ASSETS_DIR");
    if (!overridden.isEmpty()) {
        return overridden;
    }
    const QDir dir(programDir);
    const QString besideProgram = dir.filePath(QStringLiteral("assets"));
    if (QFileInfo(besideProgram).isDir()) {
        return besideProgram;
    }
    return QDir::cleanPath(dir.filePath(QStringLiteral("../share/orvanta-teacher")));
}

QString path(const QString &relative)
{
    return QDir(directory()).filePath(relative);
}

QStringList registerFonts()
{
    QStringList failed;
    const QDir fonts(path(QStringLiteral("fonts")));
    for (const QString &file : fonts.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files)) {
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0) {
            failed << file;
        }
    }
    if (fonts.entryList(QDir::Files).isEmpty()) {
        failed << fonts.path();
    }
    QFont::insertSubstitutions(QStringLiteral("Inter"),
                               {QStringLiteral("Noto Sans Gurmukhi"), QStringLiteral("Noto Sans Devanagari"),
                                QStringLiteral("Noto Sans")});
    return failed;
}

} // namespace Assets

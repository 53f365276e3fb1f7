#include "utils/assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>

#include <utility>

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

namespace {

// The faces the interface draws from its first frame: Inter in every weight and the icons. The rest
// (the Noto faces Inter falls back to for Gurmukhi and Devanagari, the monospace face) can come later.
bool isInterfaceFace(const QString &file)
{
    return file.startsWith(QLatin1String("Inter-")) || file.startsWith(QLatin1String("MaterialIcons"));
}

// Registers one part of the bundled faces, once per process.
QStringList registerFaces(bool interfaceFaces)
{
    static bool done[2] = {false, false};
    if (std::exchange(done[interfaceFaces], true)) {
        return {};
    }
    QStringList failed;
    const QDir fonts(path(QStringLiteral("fonts")));
    const QStringList files = fonts.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files);
    for (const QString &file : files) {
        if (isInterfaceFace(file) == interfaceFaces && QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0) {
            failed << file;
        }
    }
    if (files.isEmpty()) {
        failed << fonts.path();
    }
    return failed;
}

} // namespace

QStringList registerInterfaceFonts()
{
    // Inter has neither Gurmukhi nor Devanagari nor many of the signs of mathematics and science
    // (⇌, ∛, ∈, ∠): each falls to the first bundled face that has it, not to whatever the system has.
    const QStringList signs{QStringLiteral("Noto Sans Math"), QStringLiteral("Noto Sans Symbols"),
                            QStringLiteral("Noto Sans Symbols 2")};
    QFont::insertSubstitutions(QStringLiteral("Inter"),
                               QStringList{QStringLiteral("Noto Sans Gurmukhi"), QStringLiteral("Noto Sans Devanagari"),
                                           QStringLiteral("Noto Sans")} +
                                   signs);
    for (const QString &face :
         {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Gurmukhi"), QStringLiteral("Noto Sans Devanagari")}) {
        QFont::insertSubstitutions(face, signs);
    }
    return registerFaces(true);
}

QStringList registerFallbackFonts()
{
    return registerFaces(false);
}

QStringList registerFonts()
{
    QStringList failed = registerInterfaceFonts() + registerFallbackFonts();
    failed.removeDuplicates(); // an empty folder is named by both
    return failed;
}

} // namespace Assets

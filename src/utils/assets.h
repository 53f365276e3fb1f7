#pragma once

#include <QString>

namespace Assets {

// The assets folder: ORVANTA_ASSETS_DIR, else assets/ beside the executable (the build folder),
// else ../share/orvanta-teacher/ from it (an installed program).
QString directory();
// The same for a program in programDir.
QString directoryFor(const QString &programDir);
QString path(const QString &relative);

// Registers the bundled faces with the font database and makes Inter fall back to the Noto faces
// for Gurmukhi and Devanagari, then to Noto Sans Math and Symbols for the signs it lacks. Returns
// the names of files that could not be loaded. Each part is registered once however often it is
// asked for.
QStringList registerFonts();
// The two parts of it: the faces the first frame draws (Inter and the icons), and the rest.
QStringList registerInterfaceFonts();
QStringList registerFallbackFonts();

} // namespace Assets

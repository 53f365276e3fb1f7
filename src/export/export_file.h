#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A name part that cannot lead out of the folder it is saved in: path separators, NUL and ".." become
// "_". Spaces and every other character stay.
QString pathSafeFileNamePart(const QString &text);

// The same, with spaces also turned into "_".
QString safeFileNamePart(const QString &text);

// "yyyy-MM-ddTHH-mm-ss": the local date-time in ISO 8601 without fractions, ":" replaced by "-".
QString fileTimestamp(const QDateTime &now);

// Writes the whole file at once (all or nothing), creating the folder with its parents when needed
// and replacing a file of the same name. Gives the file's path, or an empty text and the reason.
QString writeExportFile(const QString &folder, const QString &fileName, const QByteArray &bytes,
                        QString *error = nullptr);

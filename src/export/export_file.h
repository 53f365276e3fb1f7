#pragma once

#include <QByteArray>
#include <QList>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// The longest file name, in UTF-8 bytes, that Linux file systems and FAT/exFAT sticks all take.
inline constexpr qsizetype kMaxFileNameBytes = 255;

// A name part that cannot lead out of the folder it is saved in and stays a valid name wherever a
// teacher carries the file (a FAT or exFAT stick too): path separators, NUL, "..", control
// characters, bidirectional overrides, noncharacters, unpaired surrogates and <>:"|?* become "_".
// Spaces and every other character stay.
QString pathSafeFileNamePart(const QString &text);

// The same, with spaces also turned into "_".
QString safeFileNamePart(const QString &text);

// Builds a name from server-given parts, each cut at a grapheme-cluster boundary (never inside a
// UTF-8 sequence or a Gurmukhi or Devanagari cluster) so that the whole name stays within
// kMaxFileNameBytes. build() puts the parts into the name; the longest parts are cut first.
QString fitFileName(const QStringList &parts, const std::function<QString(const QStringList &)> &build);

// "yyyy-MM-ddTHH-mm-ss": the local date-time in ISO 8601 without fractions, ":" replaced by "-".
QString fileTimestamp(const QDateTime &now);

// Why no new file can be saved in folder, in the teacher's words; empty when one can. A file is
// made and removed there (in the nearest folder that exists, when the write would make the rest),
// so a read-only mount or a folder without write permission is found even for root.
QString folderWriteProblem(const QString &folder);

// The words for a folder the teacher may not write to.
QString noPermissionWords(const QString &folder);

// The mode a new document gets, as any program makes it: 0666 less the user's umask (read afresh).
unsigned documentMode();

// What a write on a worker gives back: the file's path, or an empty path and the reason. words:
// what to tell the teacher when the reason is one they can mend (a folder they may not write to).
struct SavedFile
{
    QString path;
    QString error;
    QString words;
};

// Writes the whole file at once (all or nothing), creating the folder with its parents when needed
// and replacing a file of the same name; the file gets documentMode(). Gives the file's path, or an
// empty text and the reason (and in words, when given, what to tell the teacher, if anything).
// Safe to call from a worker thread.
QString writeExportFile(const QString &folder, const QString &fileName, const QByteArray &bytes,
                        QString *error = nullptr, QString *words = nullptr);

// What a save does with a file of the same name. The window replaces it (the teacher chose the
// folder and was told); the export command keeps it, since another copy of the command may be
// saving into the same folder at the same moment, and saves under "name (2).ext", "name (3).ext", …
enum class ExistingFiles { Replace, Keep };
// For the whole process; Replace unless set.
void setExistingFiles(ExistingFiles policy);
ExistingFiles existingFiles();

// What a write of several files gives back: every file's path, or no path and the reason.
struct SavedFiles
{
    QStringList paths;
    QString error;
    QString words; // as SavedFile's
};

// Writes several files into folder all at once: each goes to a temporary file beside its place
// first, and only when every one is written are they renamed into place. On any failure nothing
// of this write is left in the folder and a file it replaced is put back. Every file gets
// documentMode() and is on disk (fsync) before it takes its name. A full disk or a file too large
// for it gets the teacher's words (FileWrite::diskWords). The paths given are the names the files
// have (with existingFiles() Keep, perhaps numbered). Safe to call from a worker thread.
SavedFiles writeExportFiles(const QString &folder, const QList<std::pair<QString, QByteArray>> &files);

#pragma once

#include <QByteArray>
#include <QString>

// Plain descriptor writes that miss nothing: every short write, flush and close is checked.
namespace FileWrite {

// Writes all of bytes to fd, going on after short writes and interruptions. False with errno set.
bool writeAll(int fd, const QByteArray &bytes);

// fsync then close; close is checked too (NFS reports a lost write only there). False with errno set.
bool syncAndClose(int fd);

// What the teacher is told when a write in folder failed with error (an errno); empty when the
// cause is not one they can act on: a full disk (or quota), a file the disk cannot hold.
QString diskWords(int error, const QString &folder);

// The two sentences on their own.
QString diskFullWords(const QString &folder);
QString fileTooLargeWords();

} // namespace FileWrite

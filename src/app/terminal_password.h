#pragma once

#include <QString>
#include <QTextStream>

#include <optional>

// A password typed at the terminal or piped in, for the export command's --password-stdin.

// The first line of standard input, typed without echo at a terminal; none at its end.
std::optional<QString> readPasswordFromStandardInput(QTextStream &err);

// The longest password line read, in bytes, without its line end.
constexpr qsizetype kPasswordLineLimit = 4096;
// One line from fd, read a byte at a time so nothing after its end is taken: the line without its
// "\n" or "\r\n"; none at the end of input, on a read error, or past kPasswordLineLimit (error says
// why, for the last two).
std::optional<QString> readPasswordLine(int fd, QString *error);

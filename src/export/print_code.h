#pragma once

#include "export/question_paper.h"

#include <QString>

#include <optional>

// The code printed on every set of one "Print…": 8 characters of Crockford's base 32, 40 bits.
//
//   bits 39–37  the number of sets less one (0–5; 6 and 7 are no code)
//   bits 36–16  the seed (21 bits) that every random draw shaping the sets comes from
//   bits 15–0   the check: the first 16 bits of SHA-256 over the sets, the seed and the quiz's
//               questions ordered by id, each with its options as the server sends them and which
//               one is correct
//
// A mistyped code, or the code of a quiz whose questions or options have changed since, fails the
// check (all but 1 in 65,536 of them).
struct PrintCode
{
    static constexpr int kSeedBits = 21;
    static constexpr quint32 kSeedLimit = 1u << kSeedBits;
    static constexpr int kLength = 8;

    int sets = 1;
    quint32 seed = 0; // below kSeedLimit
    quint16 check = 0;

    // The code of a print of these questions (ordered by id, see questionsForPrint).
    static PrintCode of(const QList<PaperQuestion> &questionsById, int sets, quint32 seed);
    // Whether this code was given for these questions.
    bool matches(const QList<PaperQuestion> &questionsById) const;

    // "ABCD-EFGH": the 8 characters, a hyphen in the middle for the eye.
    QString text() const;
    quint64 value() const;

    bool operator==(const PrintCode &) const = default;
};

// What the teacher typed, read as a code: lower case, spaces and hyphens, and O for 0, I and L
// for 1, are accepted. A text that is no code gives the words that say why.
struct PrintCodeReading
{
    std::optional<PrintCode> code;
    QString error;
};
PrintCodeReading readPrintCode(const QString &typed);

// The 16-bit check of a print.
quint16 printCheck(const QList<PaperQuestion> &questionsById, int sets, quint32 seed);

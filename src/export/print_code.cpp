/*
 * Packs a set count, a seed and a 16-bit check of the questions into a 40-bit value, and turns
 * that value into eight base-32 characters and back. Reading a typed code tests only its form and
 * set count. Whether it belongs to a given quiz shows only when matches() hashes the questions
 * again with the decoded sets and seed, so they must come in the same order as when the code was
 * made.
 */
#include "export/print_code.h"

#include <QCryptographicHash>

namespace {

// A character's index is its value, so reordering these would change what printed codes mean.
constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kSetsShift = 37;
constexpr int kSeedShift = 16;

// The value of one typed character, or -1.
int digitValue(QChar typed)
{
    char16_t c = QChar(typed).toUpper().unicode();
    if (c == u'O') {
        c = u'0';
    } else if (c == u'I' || c == u'L') {
        c = u'1';
    }
    for (int v = 0; v < 32; ++v) {
        if (char16_t(kAlphabet[v]) == c) {
            return v;
        }
    }
    return -1;
}

bool isSeparator(QChar c)
{
    // Hyphens as typed, and the dashes a copy from a document may bring.
    return c.isSpace() || c == u'-' || c == QChar(0x2010) || c == QChar(0x2011) || c == QChar(0x2012) ||
           c == QChar(0x2013) || c == QChar(0x2212);
}

} // namespace

quint16 printCheck(const QList<PaperQuestion> &questionsById, int sets, quint32 seed)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Lengths before every text, so no two different quizzes give the same bytes.
    auto add = [&](const QString &text) {
        const QByteArray utf8 = text.toUtf8();
        hash.addData(QByteArray::number(utf8.size()) + ':');
        hash.addData(utf8);
    };
    // Changing this text, or the order of the fields below, changes the check, and codes already
    // printed would stop matching.
    add(QStringLiteral("orvanta-print-1"));
    add(QString::number(sets));
    add(QString::number(seed));
    for (const PaperQuestion &question : questionsById) {
        add(question.id);
        add(QString::number(question.options.size()));
        for (const QString &option : question.options) {
            add(option);
        }
        add(question.answerLetter);
    }
    const QByteArray digest = hash.result();
    // The unsigned casts keep a byte above 127 from sign-extending; bytes 0x12 and 0x34 give
    // 0x1234.
    return quint16((quint8(digest[0]) << 8) | quint8(digest[1]));
}

PrintCode PrintCode::of(const QList<PaperQuestion> &questionsById, int sets, quint32 seed)
{
    // Reduced before hashing, because the code carries only these 21 bits and matches() hashes the
    // seed read back from it.
    seed %= kSeedLimit;
    return {sets, seed, printCheck(questionsById, sets, seed)};
}

bool PrintCode::matches(const QList<PaperQuestion> &questionsById) const
{
    return check == printCheck(questionsById, sets, seed);
}

quint64 PrintCode::value() const
{
    // Needs sets of at least 1: zero would wrap and fill the high bits.
    return (quint64(sets - 1) << kSetsShift) | (quint64(seed % kSeedLimit) << kSeedShift) | check;
}

QString PrintCode::text() const
{
    QString text;
    const quint64 v = value();
    for (int i = kLength - 1; i >= 0; --i) {
        text += QLatin1Char(kAlphabet[(v >> (5 * i)) & 31]);
        if (i == kLength / 2) {
            text += u'-';
        }
    }
    return text;
}

PrintCodeReading readPrintCode(const QString &typed)
{
    quint64 value = 0;
    int digits = 0;
    for (const QChar c : typed) {
        if (isSeparator(c)) {
            continue;
        }
        const int v = digitValue(c);
        if (v < 0) {
            return {std::nullopt,
                    QStringLiteral("\u201C%1\u201D cannot be in a print code: it has only digits and the letters "
                                   "A to Z without U.")
                        .arg(c)};
        }
        // Overlong input pushes the first digits out of the top, but the length test below rejects
        // it before the value is used.
        value = (value << 5) | quint64(v);
        ++digits;
    }
    if (digits == 0) {
        return {std::nullopt, QStringLiteral("Type the print code from the header of a set.")};
    }
    if (digits != PrintCode::kLength) {
        return {std::nullopt, QStringLiteral("A print code has 8 characters; this one has %1.")
                                  .arg(digits)};
    }
    // The top three bits give 1 to 8 sets; a code starting with "8" has 01000, so 2 + 1 = 3 sets.
    const int sets = int(value >> kSetsShift) + 1;
    if (sets > kMaxPaperSets) {
        return {std::nullopt,
                QStringLiteral("This is not a print code. Check it against the header of a set.")};
    }
    // The remainder drops the set bits still above the seed after the shift.
    return {PrintCode{sets, quint32((value >> kSeedShift) % PrintCode::kSeedLimit), quint16(value & 0xFFFF)}, {}};
}

#include "utils/string_extensions.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace StringExtension {

namespace {

struct ShortForm
{
    QString phrase;
    QString shortForm; // as shown
    QString lowered;   // as it stands in the text after the replacement
};

// Longest phrase first, so that a shorter phrase never eats part of a longer one.
const std::vector<ShortForm> &shortForms()
{
    static const std::vector<ShortForm> forms = [] {
        const std::pair<const char *, const char *> table[] = {
            {"government senior secondary smart school", "GSSSS"},
            {"govt senior secondary smart school", "GSSSS"},
            {"government senior secondary school", "GSSS"},
            {"govt senior secondary school", "GSSS"},
            {"school of eminence", "SoE"},
            {"government primary school", "GPS"},
            {"govt primary school", "GPS"},
            {"government high school", "GHS"},
            {"govt high school", "GHS"},
            {"government middle school", "GMS"},
            {"govt middle school", "GMS"},
        };
        std::vector<ShortForm> sorted;
        for (const auto &[phrase, shortForm] : table) {
            const QString form = QString::fromLatin1(shortForm);
            sorted.push_back({QString::fromLatin1(phrase), form, form.toLower()});
        }
        std::stable_sort(sorted.begin(), sorted.end(), [](const ShortForm &a, const ShortForm &b) {
            return a.phrase.size() > b.phrase.size();
        });
        return sorted;
    }();
    return forms;
}

// Any white space, no-break space included, is swallowed around a comma.
const QRegularExpression &commaPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\s*,\\s*"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Word characters are the ASCII letters, digits and the underscore, written out so that they stay so.
const QRegularExpression &joinedAbbreviationPattern()
{
    static const QRegularExpression pattern(QStringLiteral("([A-Za-z0-9_]{2,}\\.)([A-Za-z0-9_])"));
    return pattern;
}

const QRegularExpression &piecePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^([^A-Za-z0-9_]*)?([A-Za-z0-9_.]+)([^A-Za-z0-9_]*)?$"));
    return pattern;
}

// The first character, a whole surrogate pair when it is one.
qsizetype firstCharacterLength(const QString &s)
{
    return s.size() >= 2 && s.at(0).isHighSurrogate() && s.at(1).isLowSurrogate() ? 2 : 1;
}

QString withFirstUpper(const QString &s)
{
    const qsizetype n = firstCharacterLength(s);
    return s.left(n).toUpper() + s.mid(n);
}

QString caseCore(const QString &core)
{
    if (core == u"pub.") {
        return QStringLiteral("Public");
    }
    if (core == u"sch.") {
        return QStringLiteral("School");
    }
    for (const ShortForm &form : shortForms()) {
        if (core == form.lowered) {
            return form.shortForm;
        }
    }
    if (core == u"sr.") {
        return QStringLiteral("Sr.");
    }
    if (core == u"sec.") {
        return QStringLiteral("Sec.");
    }
    if (core == u"sen.") {
        return QStringLiteral("Sen.");
    }
    if (core.contains(u'.')) {
        return core.toUpper();
    }
    return withFirstUpper(core);
}

QString formatPiece(const QString &piece)
{
    if (piece.isEmpty()) {
        return piece;
    }
    const QRegularExpressionMatch match = piecePattern().match(piece);
    if (!match.hasMatch()) {
        return caseCore(piece);
    }
    return match.captured(1) + caseCore(match.captured(2)) + match.captured(3);
}

} // namespace

QString formatSchoolName(const QString &s)
{
    if (s.isEmpty()) {
        return QString();
    }

    QString text = s.toLower();
    text.replace(commaPattern(), QStringLiteral(", "));
    // Matches don't overlap: in "govt.sr.sec" the "s" taken by "govt.s" leaves "sr.sec" joined.
    text.replace(joinedAbbreviationPattern(), QStringLiteral("\\1 \\2"));
    for (const ShortForm &form : shortForms()) {
        text.replace(form.phrase, form.lowered);
    }

    QStringList pieces = text.split(u' ');
    for (QString &piece : pieces) {
        piece = formatPiece(piece);
    }
    return pieces.join(u' ');
}

QString toTitleCase(const QString &s)
{
    QStringList pieces = s.split(u' ');
    for (QString &piece : pieces) {
        if (piece.isEmpty()) {
            continue;
        }
        const qsizetype n = firstCharacterLength(piece);
        piece = piece.left(n).toUpper() + piece.mid(n).toLower();
    }
    return pieces.join(u' ');
}

QString withoutNoncharacters(const QString &s)
{
    QString kept;
    kept.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            if (!isNoncharacter(QChar::surrogateToUcs4(c, s.at(i + 1)))) {
                kept += c;
                kept += s.at(i + 1);
            }
            ++i;
        } else if (!c.isSurrogate() && !isNoncharacter(c.unicode())) {
            kept += c;
        }
    }
    return kept;
}

} // namespace StringExtension

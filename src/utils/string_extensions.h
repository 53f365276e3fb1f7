#pragma once

#include <QString>

namespace StringExtension {

// The short display form of a school name ("GOVT HIGH SCHOOL (BOYS) EASTGATE" -> "GHS (Boys) Eastgate").
QString formatSchoolName(const QString &s);

// Every space-separated piece as "First-upper, rest-lower"; runs of spaces survive.
QString toTitleCase(const QString &s);

// U+FDD0...U+FDEF and the last two code points of every plane: never meant for interchange.
constexpr bool isNoncharacter(char32_t c)
{
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// The text without noncharacters and unpaired surrogates, which strict consumers (a PDF's metadata)
// refuse. Every other character stays.
QString withoutNoncharacters(const QString &s);

} // namespace StringExtension

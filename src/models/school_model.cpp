/*
 * Converts a school between JSON and its fields and reports the first field of the wrong type.
 * fromJson() checks the fields in turn and gives up at the first failure, with the reason passed
 * back through the error pointer. Absent or null fields keep their defaults, and toJson() writes
 * all five fields under the keys that fromJson() reads.
 */
#include "models/school_model.h"

#include <QHashFunctions>

#include <cstdint>
#include <limits>

namespace {

// Returns false so that a reader can report and leave in one statement. A caller that does not
// want the reason passes null.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

QString typeName(const json &value)
{
    return QString::fromLatin1(value.type_name());
}

// A number is shown as written ("3.5"), anything else by its JSON type.
QString describe(const json &value)
{
    return value.is_number() ? toQString(value.dump()) : typeName(value);
}

// Text, or "" when absent or null; any other type is a broken record.
bool readText(const json &map, const char *key, QString &out, QString *error)
{
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return true;
    if (!it->is_string())
        return fail(
            error,
            QStringLiteral("school \"%1\" must be text, not %2").arg(QLatin1String(key), typeName(*it)));
    out = toQString(it->get<std::string>());
    return true;
}

} // namespace

std::optional<School> School::fromJson(const json &map, QString *error)
{
    if (!map.is_object()) {
        fail(error, QStringLiteral("a school must be a JSON object, not %1").arg(typeName(map)));
        return std::nullopt;
    }

    School school;
    if (const auto it = map.find("id"); it != map.end() && !it->is_null()) {
        // The JSON library keeps non-negative integers as unsigned 64-bit values, and one above
        // the signed maximum would turn negative when read as qint64. So 9223372036854775807
        // passes and 9223372036854775808 is refused, as is 3.0, which is a floating-point number.
        const bool fits = it->is_number_integer() &&
                          (!it->is_number_unsigned() ||
                           it->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max()));
        if (!fits) {
            fail(error, QStringLiteral("school \"id\" must be an integer, not %1").arg(describe(*it)));
            return std::nullopt;
        }
        school.id = it->get<qint64>();
    }
    // The chain stops at the first bad field, so the error text names that one and is not
    // overwritten by a later field.
    if (!readText(map, "udise_code", school.udiseCode, error) ||
        !readText(map, "school_name", school.schoolName, error) ||
        !readText(map, "district", school.district, error)) {
        return std::nullopt;
    }
    // The server sends the flag as a boolean or as 0/1; nothing else means "government".
    if (const auto it = map.find("govt_school"); it != map.end())
        school.govtSchool = it->is_boolean() ? it->get<bool>() : it->is_number() && it->get<double>() == 1.0;
    return school;
}

json School::toJson() const
{
    json map = json::object();
    map["id"] = id;
    map["udise_code"] = toStd(udiseCode);
    map["school_name"] = toStd(schoolName);
    map["district"] = toStd(district);
    map["govt_school"] = govtSchool;
    return map;
}

QString School::toString() const
{
    // One multi-argument arg(), so a "%1" inside a value is never substituted again.
    return QStringLiteral("School(id: %1, udiseCode: %2, schoolName: %3, district: %4, govtSchool: %5)")
        .arg(QString::number(id), udiseCode, schoolName, district,
             govtSchool ? QStringLiteral("true") : QStringLiteral("false"));
}

// Mixes in the same five fields that operator== compares, so equal schools get equal hashes, as
// QHash and QSet require.
size_t qHash(const School &school, size_t seed) noexcept
{
    return qHashMulti(seed, school.id, school.udiseCode, school.schoolName, school.district,
                      school.govtSchool);
}

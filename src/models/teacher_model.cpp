/*
 * Reads a teacher from the server's JSON, writes it back as JSON, and works out from the dated
 * strikes whether the teacher may submit questions. Teacher::fromJson goes through the keys in a
 * fixed order and gives up at the first one it cannot accept, leaving the reason in *error. The
 * bool readers share one convention: an absent or null key succeeds and leaves the output as it
 * was, and a value of the wrong type fails. The question count and the strike list are read
 * leniently and do not fail the record.
 */
#include "models/teacher_model.h"

#include "utils/date_time.h"

#include <QHashFunctions>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// 180 days, the life of a rejection strike.
constexpr qint64 strikeLifetimeSeconds = 15'552'000;

// Returns false so that a reader can record the reason and give up in one statement. Without an
// error pointer the reason is dropped.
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

// The value under key, or nullptr when it is absent or null.
const json *present(const json &map, const char *key)
{
    const auto it = map.find(key);
    // The pointer leads into map itself, so it is good only while map lives unchanged.
    return it == map.end() || it->is_null() ? nullptr : &*it;
}

bool readText(const json &map, const char *key, QString &out, QString *error)
{
    const json *value = present(map, key);
    if (!value)
        return true;
    // Only a wrong type fails here; an empty text is accepted like any other.
    if (!value->is_string())
        return fail(error,
                    QStringLiteral("\"%1\" must be text, not %2").arg(QLatin1String(key), typeName(*value)));
    out = toQString(value->get<std::string>());
    return true;
}

bool readOptionalText(const json &map, const char *key, std::optional<QString> &out, QString *error)
{
    QString text;
    if (!readText(map, key, text, error))
        return false;
    // readText also succeeds when there is no value, so presence is asked again: null leaves out
    // untouched, while "" sets it to an empty text.
    if (present(map, key))
        out = text;
    return true;
}

// Unparseable text is tolerated as "no date"; a non-text value is a broken record.
bool readDateTime(const json &map, const char *key, std::optional<QDateTime> &out, QString *error)
{
    QString text;
    if (!readText(map, key, text, error))
        return false;
    if (present(map, key))
        out = parseDateTime(text);
    return true;
}

// Any JSON value as text: a text as itself, a number by its digits, anything else as JSON.
QString textForm(const json &value)
{
    if (value.is_string())
        return toQString(value.get<std::string>());
    if (value.is_number_float()) {
        // 9876543210.0 is a phone number's digits, not "9876543210.0".
        const double d = value.get<double>();
        // Below 2^53 a whole double is an exact integer and fits qint64. A fraction, a larger
        // value or a non-finite one falls through to the JSON form, so 1.5 gives "1.5".
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9007199254740992.0)
            return QString::number(static_cast<qint64>(d));
    }
    // The replace handler substitutes invalid UTF-8 inside the value; the default handler would
    // throw.
    return toQString(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Gives none for a count that is absent, unreadable or beyond qint64, so a bad count does not cost
// the whole teacher. Floats are cut toward zero (12.9 gives 12), and a text such as " 12 " gives
// 12.
std::optional<qint64> readQuestionsCount(const json &map)
{
    const json *value = present(map, "questions_count");
    if (!value)
        return std::nullopt;
    // Must come before the is_number_integer() test, which is true for unsigned values too: a
    // count above the qint64 maximum would get through there and wrap to a negative number.
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        if (n > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(n);
    }
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_float()) {
        const double truncated = std::trunc(value->get<double>());
        // 2^63 is the first double beyond qint64.
        if (!std::isfinite(truncated) || std::abs(truncated) >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<qint64>(truncated);
    }
    if (value->is_string()) {
        // An optional sign and decimal digits, nothing else ("12.0" and "1e3" are not integers).
        static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
        const QString text = toQString(value->get<std::string>());
        bool ok = false;
        // ok stays false when the pattern does not match, and toLongLong() clears it on overflow,
        // so both cases end as none.
        const qint64 n = decimal.match(text).hasMatch() ? text.trimmed().toLongLong(&ok, 10) : 0;
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    return std::nullopt;
}

json dateTimeJson(const std::optional<QDateTime> &dateTime)
{
    // An invalid date is written as null, just like a missing one.
    if (!dateTime || !dateTime->isValid())
        return nullptr;
    return toStd(toIsoString(*dateTime));
}

size_t hashDateTime(const std::optional<QDateTime> &dateTime)
{
    // Equal moments in different zones compare equal, so hash the moment.
    if (!dateTime)
        return 0;
    // An invalid date has no moment to hash, so all invalid dates share the value 1.
    return dateTime->isValid() ? qHash(dateTime->toMSecsSinceEpoch()) : 1;
}

} // namespace

std::optional<Teacher> Teacher::fromJson(const json &map, QString *error)
{
    if (!map.is_object()) {
        fail(error, QStringLiteral("a teacher must be a JSON object, not %1").arg(typeName(map)));
        return std::nullopt;
    }

    Teacher teacher;
    const json *id = present(map, "id");
    if (!id) {
        fail(error, QStringLiteral("\"id\" is missing"));
        return std::nullopt;
    }
    // Unsigned values pass is_number_integer() as well, so those too large for qint64 are refused
    // separately before get<qint64>() could wrap them. A float such as 5.0 or the text "5" is
    // refused too.
    if (!id->is_number_integer() ||
        (id->is_number_unsigned() &&
         id->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))) {
        // The type name is "number" for integers and floats alike, so a refused number is shown by
        // its value, as in "not 5.5".
        fail(error, QStringLiteral("\"id\" must be an integer, not %1")
                        .arg(id->is_number() ? toQString(id->dump()) : typeName(*id)));
        return std::nullopt;
    }
    teacher.id = id->get<qint64>();

    // The chain stops at the first reader that fails, so *error keeps that reader's reason.
    if (!readText(map, "velnor_id", teacher.velnorId, error) ||
        !readText(map, "full_name", teacher.fullName, error) ||
        !readText(map, "designation", teacher.designation, error) ||
        !readText(map, "email", teacher.email, error)) {
        return std::nullopt;
    }
    // Any JSON type is accepted here, since a number becomes its digits through textForm().
    if (const json *phone = present(map, "phone_number"))
        teacher.phoneNumber = textForm(*phone);

    // Absent or null leaves the default false, so the teacher counts as not validated. A 1 or
    // "true" is not taken for a boolean and fails the record.
    if (const json *validated = present(map, "validated_by_admin")) {
        if (!validated->is_boolean()) {
            fail(
                error,
                QStringLiteral("\"validated_by_admin\" must be a boolean, not %1").arg(typeName(*validated)));
            return std::nullopt;
        }
        teacher.validatedByAdmin = validated->get<bool>();
    }

    if (!readOptionalText(map, "id_photo", teacher.idPhoto, error) ||
        !readDateTime(map, "email_verified_at", teacher.emailVerifiedAt, error)) {
        return std::nullopt;
    }

    // An absent or null school is read as an empty object, which leaves it to School::fromJson to
    // accept or refuse it.
    const json *school = present(map, "school");
    if (school && !school->is_object()) {
        fail(error, QStringLiteral("\"school\" must be an object, not %1").arg(typeName(*school)));
        return std::nullopt;
    }
    QString schoolError;
    const std::optional<School> readSchool =
        School::fromJson(school ? *school : json::object(), &schoolError);
    if (!readSchool) {
        fail(error, schoolError);
        return std::nullopt;
    }
    teacher.school = *readSchool;

    if (!readDateTime(map, "created_at", teacher.createdAt, error) ||
        !readDateTime(map, "updated_at", teacher.updatedAt, error)) {
        return std::nullopt;
    }

    teacher.questionsCount = readQuestionsCount(map);

    // Anything but an array leaves the list empty. Each element is kept as text even if it is no
    // date; activeStrikeCount() passes over those it cannot parse.
    if (const json *strikes = present(map, "rejection_strikes"); strikes && strikes->is_array()) {
        for (const json &strike : *strikes)
            teacher.rejectionStrikes.append(textForm(strike));
    }
    return teacher;
}

json Teacher::toJson() const
{
    // Writes the keys that fromJson() reads, with null standing for an optional field that has no
    // value.
    json map = json::object();
    map["id"] = id;
    map["velnor_id"] = toStd(velnorId);
    map["full_name"] = toStd(fullName);
    map["designation"] = toStd(designation);
    map["email"] = toStd(email);
    map["phone_number"] = toStd(phoneNumber);
    map["validated_by_admin"] = validatedByAdmin;
    map["id_photo"] = idPhoto ? json(toStd(*idPhoto)) : json(nullptr);
    map["email_verified_at"] = dateTimeJson(emailVerifiedAt);
    map["school"] = school.toJson();
    map["created_at"] = dateTimeJson(createdAt);
    map["updated_at"] = dateTimeJson(updatedAt);
    map["questions_count"] = questionsCount ? json(*questionsCount) : json(nullptr);
    json strikes = json::array();
    for (const QString &strike : rejectionStrikes)
        strikes.push_back(toStd(strike));
    map["rejection_strikes"] = std::move(strikes);
    return map;
}

QString Teacher::toString() const
{
    // The multi-argument arg() fills all places in one pass, so a name that happens to contain
    // "%3" stays as it is.
    return QStringLiteral("Teacher(id: %1, fullName: %2, email: %3, school: %4)")
        .arg(QString::number(id), fullName, email, school.schoolName);
}

int Teacher::activeStrikeCount(const Clock &clock) const
{
    // The comparison below is strict, so a strike exactly 180 days old no longer counts. At 30
    // June 12:00 UTC in a common year the cutoff is 1 January 12:00 UTC.
    const QDateTime cutoff = clock.now().addSecs(-strikeLifetimeSeconds);
    return int(std::count_if(rejectionStrikes.begin(), rejectionStrikes.end(), [&](const QString &strike) {
        const std::optional<QDateTime> at = parseDateTime(strike);
        return at && *at > cutoff;
    }));
}

bool Teacher::canSubmitNewQuestions(const Clock &clock) const
{
    // The third active strike blocks submission. Nothing is stored, so it opens again by itself
    // once enough strikes have passed the cutoff.
    return activeStrikeCount(clock) < 3;
}

bool operator==(const Teacher &a, const Teacher &b)
{
    return a.id == b.id && a.velnorId == b.velnorId && a.fullName == b.fullName &&
           a.designation == b.designation && a.email == b.email && a.phoneNumber == b.phoneNumber &&
           a.validatedByAdmin == b.validatedByAdmin && a.idPhoto == b.idPhoto &&
           a.emailVerifiedAt == b.emailVerifiedAt && a.school == b.school &&
           a.rejectionStrikes == b.rejectionStrikes;
}

// Only fields that operator== compares may enter the hash, or equal teachers could hash
// differently. has_value() goes in beside the photo text because a missing photo and an empty one
// are unequal.
size_t qHash(const Teacher &teacher, size_t seed) noexcept
{
    return qHashMulti(seed, teacher.id, teacher.velnorId, teacher.fullName, teacher.designation,
                      teacher.email, teacher.phoneNumber, teacher.validatedByAdmin,
                      teacher.idPhoto.has_value(), teacher.idPhoto.value_or(QString()),
                      hashDateTime(teacher.emailVerifiedAt), teacher.school, teacher.rejectionStrikes);
}

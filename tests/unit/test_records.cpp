// Teacher and School records: reading the server's JSON, writing it back, equality and strikes.
#include "utils/clock.h"
#include "utils/date_time.h"
#include "models/school_class_model.h"
#include "models/school_model.h"
#include "models/teacher_model.h"

#include <QtTest>

#include <functional>

#include <time.h>

using Mutation = std::function<void(Teacher &)>;
// Lets Qt Test store the function in a table column: addColumn and QFETCH move values by
// meta-type, and a std::function has none until it is declared. The declaration has to sit outside
// any namespace and before its first use in a column.
Q_DECLARE_METATYPE(Mutation)
using SchoolMutation = std::function<void(School &)>;
// A separate function type from Mutation, since it takes a School, so it needs its own
// declaration.
Q_DECLARE_METATYPE(SchoolMutation)

namespace {

// json::parse throws on malformed text and nothing here catches it. Bad syntax in a fixture
// therefore ends in an exception, while well-formed JSON of the wrong shape is left for fromJson
// to judge.
json parse(const QByteArray &text)
{
    return json::parse(text.toStdString());
}

// For records that must read. QVERIFY cannot be used here because it expands to a plain return,
// which a function with a result does not allow, so a failed read stops the whole run through
// qFatal. Tests that expect failure call Teacher::fromJson themselves.
Teacher readTeacher(const QByteArray &text)
{
    QString error;
    const std::optional<Teacher> teacher = Teacher::fromJson(parse(text), &error);
    if (!teacher)
        qFatal("fixture did not read: %s", qPrintable(error));
    // qFatal does not return, so the optional holds a value here.
    return *teacher;
}

// Every field set to something other than its default.
Teacher fullTeacher()
{
    // The timestamps use three forms on purpose: UTC with microseconds, no offset, and a fixed
    // offset. The one without an offset is read as local time, so the fixture depends on the zone
    // set in initTestCase. Several tests compare against these exact values, so a change here has
    // to be carried into toJsonValues, textForms and the equality rows.
    return readTeacher(R"({
        "id": 42,
        "velnor_id": "VT-0042",
        "full_name": "Harpreet Kaur",
        "designation": "Lecturer",
        "email": "harpreet@example.org",
        "phone_number": "+91 98765 43210",
        "validated_by_admin": true,
        "id_photo": "photos/42.jpg",
        "email_verified_at": "2024-08-01T09:15:00.000000Z",
        "school": {"id": 7, "udise_code": "03010200101", "school_name": "GSSS Riverside",
                   "district": "Ludhiana", "govt_school": true},
        "created_at": "2024-07-30 11:00:00",
        "updated_at": "2025-01-02T08:00:00+05:30",
        "questions_count": 120,
        "rejection_strikes": ["2025-01-10T10:00:00Z", "2025-02-11T10:00:00Z"]
    })");
}

// Returns the keys in the order the object yields them, so comparing two lists checks both the set
// of keys and their order. It does not descend: the nested school has to be passed in by itself.
QStringList keysOf(const json &object)
{
    QStringList keys;
    for (const auto &item : object.items())
        keys << toQString(item.key());
    return keys;
}

} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase once before the others. A
// slot ending in _data fills a table, and the slot of the same name without the suffix then runs
// once for each row, reading its columns with QFETCH. The column names and types in the two must
// match, as QFETCH looks them up by name at run time.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void minimalRecordGetsDefaults();
    void questionsCount_data();
    void questionsCount();
    void bankCounts_data();
    void bankCounts();
    void phoneNumber_data();
    void phoneNumber();
    void rejectionStrikes_data();
    void rejectionStrikes();
    void govtSchool_data();
    void govtSchool();
    void dateTimeFields_data();
    void dateTimeFields();
    void fromJsonFailures_data();
    void fromJsonFailures();
    void schoolFromNonObjectFails();

    void toJsonKeyOrder();
    void toJsonValues();
    void roundTrip();

    void teacherEquality_data();
    void teacherEquality();
    void schoolEquality_data();
    void schoolEquality();

    void textForms();

    void activeStrikes_data();
    void activeStrikes();

    void parseDateTime_data();
    void parseDateTime();
    void isoStringRoundTrip_data();
    void isoStringRoundTrip();
};

// Runs before the _data slots, so the local times built in their rows already use the zone set
// here. Setting it later would leave expected and parsed values in different zones.
void TestRecords::initTestCase()
{
    // Local-time rows are written for India; CTest sets this too, a bare run needs it here.
    qputenv("TZ", "Asia/Kolkata");
    // Makes the C library read the changed TZ variable again.
    tzset();
    // India is 5 h 30 min ahead of UTC: 5 * 3600 + 30 * 60 = 19800 seconds. If the zone did not
    // take effect, the failure here keeps the other tests from running and reporting misleading
    // differences.
    QCOMPARE(QDateTime(QDate(2025, 1, 31), QTime(0, 0), Qt::LocalTime).offsetFromUtc(), 19800);
}

// The id is the one field a teacher record must have. A missing key and an explicit null have to
// give the same result for the rest.
void TestRecords::minimalRecordGetsDefaults()
{
    // The first text leaves the keys out, the second sets each of them to null. A new field
    // belongs in the second text and in the checks below.
    for (const QByteArray &text : {QByteArray(R"({"id": 5})"), QByteArray(R"({"id": 5, "velnor_id": null,
            "full_name": null, "designation": null, "email": null, "phone_number": null,
            "validated_by_admin": null, "id_photo": null, "email_verified_at": null, "school": null,
            "created_at": null, "updated_at": null, "questions_count": null, "rejection_strikes": null})")}) {
        const Teacher t = readTeacher(text);
        QCOMPARE(t.id, 5);
        // QString's equality treats a null and an empty string alike, so these checks accept
        // either.
        QCOMPARE(t.velnorId, QString(""));
        QCOMPARE(t.fullName, QString(""));
        QCOMPARE(t.designation, QString(""));
        QCOMPARE(t.email, QString(""));
        QCOMPARE(t.phoneNumber, QString(""));
        QCOMPARE(t.validatedByAdmin, false);
        // Optional fields must stay none, so that "not given" can be told from an empty text or a
        // zero.
        QVERIFY(!t.idPhoto);
        QVERIFY(!t.emailVerifiedAt);
        // A null or absent school becomes a default School, not a missing one, so callers can read
        // its fields without a check.
        QCOMPARE(t.school, School());
        QVERIFY(!t.createdAt);
        QVERIFY(!t.updatedAt);
        QVERIFY(!t.questionsCount);
        QVERIFY(t.rejectionStrikes.isEmpty());
    }
}

// Whatever cannot be read as a whole number gives none; it does not fail the record, unlike a
// wrong type in id or email.
void TestRecords::questionsCount_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QVariant>("expected"); // null QVariant: none

    QTest::newRow("integer") << QByteArray("12") << QVariant(qint64(12));
    // Zero is a real count. QVariant(qint64(0)) is not null, so the test takes the branch that
    // requires a value.
    QTest::newRow("zero") << QByteArray("0") << QVariant(qint64(0));
    QTest::newRow("decimal text") << QByteArray(R"("12")") << QVariant(qint64(12));
    QTest::newRow("signed text") << QByteArray(R"("-3")") << QVariant(qint64(-3));
    QTest::newRow("fraction truncates") << QByteArray("12.9") << QVariant(qint64(12));
    // Tells truncation from rounding down: -12.9 must give -12, where a floor would give -13.
    QTest::newRow("negative fraction toward zero") << QByteArray("-12.9") << QVariant(qint64(-12));
    QTest::newRow("word") << QByteArray(R"("twelve")") << QVariant();
    // Text has to be a whole number. The JSON number 12.9 is cut to 12, but the text "12.5" is
    // refused.
    QTest::newRow("fraction as text") << QByteArray(R"("12.5")") << QVariant();
    QTest::newRow("empty text") << QByteArray(R"("")") << QVariant();
    QTest::newRow("boolean") << QByteArray("true") << QVariant();
    QTest::newRow("array") << QByteArray("[12]") << QVariant();
    QTest::newRow("object") << QByteArray(R"({"n": 12})") << QVariant();
    QTest::newRow("null") << QByteArray("null") << QVariant();
    // This is the largest unsigned 64-bit value, which the parser can hold but qint64 cannot. A
    // plain cast would wrap it to -1, so none is expected.
    QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551615") << QVariant();
}

void TestRecords::questionsCount()
{
    QFETCH(QByteArray, value);
    QFETCH(QVariant, expected);

    // The value is pasted in as raw JSON, so a row controls the type as well as the content: 12
    // arrives as a number and "12" with its quotes as text.
    const Teacher t = readTeacher(R"({"id": 1, "questions_count": )" + value + "}");
    if (expected.isNull()) {
        // The message can be built even when the check passes, so it uses value_or and does not
        // dereference an empty optional.
        QVERIFY2(!t.questionsCount, qPrintable(QString::number(t.questionsCount.value_or(0))));
    } else {
        QVERIFY(t.questionsCount);
        QCOMPARE(*t.questionsCount, expected.toLongLong());
    }
}

// Bank counts follow other rules than questions_count: the result is always a number, with 0 for
// what cannot be read and a limit at both ends.
void TestRecords::bankCounts_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("count") << QByteArray("42") << 42;
    QTest::newRow("fraction floors") << QByteArray("42.9") << 42;
    QTest::newRow("negative") << QByteArray("-7") << 0;
    // Converting a double that is out of int's range is undefined in C++, so the limits have to be
    // applied before the conversion, not after it.
    QTest::newRow("beyond a float's int") << QByteArray("1e300") << QuestionBankCounts::kMaxCount;
    QTest::newRow("below a float's int") << QByteArray("-1e300") << 0;
    QTest::newRow("int's largest") << QByteArray("2147483647") << QuestionBankCounts::kMaxCount;
    // This is 2 to the power 64, one more than an unsigned 64-bit integer holds, so the parser
    // stores it as a floating-point number. It must still end at the upper limit.
    QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551616") << QuestionBankCounts::kMaxCount;
    // Text is not converted here, although questions_count reads "12" as 12.
    QTest::newRow("text") << QByteArray(R"("12")") << 0;
    QTest::newRow("null") << QByteArray("null") << 0;
}

// Counts are clamped to 0...1,000,000, so the sum over the three languages cannot overflow.
void TestRecords::bankCounts()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);

    // Hindi is fixed at int's largest value in each row, so one language is always at the limit
    // while the other two take the row's value.
    const json entry = json::parse(R"({"id": 3, "total_english_questions": )" + value.toStdString() +
                                   R"(, "total_punjabi_questions": )" + value.toStdString() +
                                   R"(, "total_hindi_questions": 2147483647})");
    const std::optional<QuestionBankCounts> counts = QuestionBankCounts::fromJson(entry);
    QVERIFY(counts);
    QCOMPARE(counts->forLanguage("English"), expected);
    QCOMPARE(counts->forLanguage("Punjabi"), expected);
    // "all" is the sum of the limited counts. For the row 42 that is 2 * 42 + 1,000,000 =
    // 1,000,084; with all three at the limit it is 3,000,000, well inside an int.
    QCOMPARE(counts->forLanguage("all"), 2 * expected + QuestionBankCounts::kMaxCount);
}

// Unlike the other text fields, which fail on a value that is not text, a phone number is turned
// into text.
void TestRecords::phoneNumber_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text") << QByteArray(R"("+91 98765 43210")") << "+91 98765 43210";
    // Ten digits go beyond a 32-bit int, whose largest value is 2147483647, so the number must be
    // handled in a wider type.
    QTest::newRow("number is its digits") << QByteArray("9876543210") << "9876543210";
    // Printed as a float this would end in ".0", which must not become part of the phone number.
    QTest::newRow("whole float is its digits") << QByteArray("9876543210.0") << "9876543210";
    QTest::newRow("boolean") << QByteArray("false") << "false";
    QTest::newRow("null") << QByteArray("null") << "";
}

void TestRecords::phoneNumber()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);

    QCOMPARE(readTeacher(R"({"id": 1, "phone_number": )" + value + "}").phoneNumber, expected);
}

// Anything but an array gives an empty list without failing the record. The elements are kept as
// text and not checked as dates at this point; activeStrikeCount deals with unreadable ones.
void TestRecords::rejectionStrikes_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("array of texts") << QByteArray(R"(["2025-01-10T10:00:00Z", "2025-02-11 10:00:00"])")
                                    << QStringList{"2025-01-10T10:00:00Z", "2025-02-11 10:00:00"};
    // Elements that are not text take their JSON spelling, so a null element still fills a place
    // in the list as "null".
    QTest::newRow("elements become text")
        << QByteArray(R"([5, true, null])") << QStringList{"5", "true", "null"};
    QTest::newRow("empty array") << QByteArray("[]") << QStringList{};
    QTest::newRow("single text") << QByteArray(R"("2025-01-10T10:00:00Z")") << QStringList{};
    QTest::newRow("object") << QByteArray(R"({"0": "2025-01-10T10:00:00Z"})") << QStringList{};
    QTest::newRow("null") << QByteArray("null") << QStringList{};
}

void TestRecords::rejectionStrikes()
{
    QFETCH(QByteArray, value);
    QFETCH(QStringList, expected);

    QCOMPARE(readTeacher(R"({"id": 1, "rejection_strikes": )" + value + "}").rejectionStrikes, expected);
}

// Only the JSON value true and the number 1 mean yes. Other numbers and texts are quietly false,
// whereas validated_by_admin fails the record on 1 or "true".
void TestRecords::govtSchool_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("expected");

    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("number 1") << QByteArray("1") << true;
    QTest::newRow("number 1.0") << QByteArray("1.0") << true;
    QTest::newRow("text 1") << QByteArray(R"("1")") << false;
    QTest::newRow("text true") << QByteArray(R"("true")") << false;
    QTest::newRow("number 0") << QByteArray("0") << false;
    // Guards against reading any nonzero number as true.
    QTest::newRow("number 2") << QByteArray("2") << false;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("null") << QByteArray("null") << false;
}

void TestRecords::govtSchool()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, expected);

    // Read both through a teacher and directly, so the nested path and School::fromJson have to
    // agree.
    QCOMPARE(readTeacher(R"({"id": 1, "school": {"govt_school": )" + value + "}}").school.govtSchool,
             expected);
    QCOMPARE(School::fromJson(parse(R"({"govt_school": )" + value + "}"))->govtSchool, expected);
}

// Text that is not a date gives none, while a value that is not text at all fails the record, as
// the number, boolean and object rows of fromJsonFailures_data show.
void TestRecords::dateTimeFields_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QDateTime>("expected"); // invalid: none

    QTest::newRow("space, no offset, local") << QByteArray(R"("2024-08-01 09:15:00")")
                                             << QDateTime(QDate(2024, 8, 1), QTime(9, 15), Qt::LocalTime);
    // QTime keeps milliseconds, so .123456 is cut to 123 ms.
    QTest::newRow("microseconds and Z") << QByteArray(R"("2024-08-01T09:15:00.123456Z")")
                                        << QDateTime(QDate(2024, 8, 1), QTime(9, 15, 0, 123), Qt::UTC);
    QTest::newRow("unparseable text") << QByteArray(R"("yesterday")") << QDateTime();
    QTest::newRow("empty text") << QByteArray(R"("")") << QDateTime();
    QTest::newRow("null") << QByteArray("null") << QDateTime();
}

void TestRecords::dateTimeFields()
{
    QFETCH(QByteArray, value);
    QFETCH(QDateTime, expected);

    const Teacher t = readTeacher(R"({"id": 1, "email_verified_at": )" + value + R"(, "created_at": )" +
                                  value + R"(, "updated_at": )" + value + "}");
    // The three fields get the same input and must behave alike. An invalid expected value stands
    // for none, so has_value is compared with isValid.
    for (const std::optional<QDateTime> &field : {t.emailVerifiedAt, t.createdAt, t.updatedAt}) {
        QCOMPARE(field.has_value(), expected.isValid());
        if (field)
            QCOMPARE(*field, expected);
    }
}

// The second column is a piece of text the error must contain, usually the key, so that a message
// points to the field at fault.
void TestRecords::fromJsonFailures_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("mentions");

    QTest::newRow("not an object") << QByteArray(R"([{"id": 1}])") << "object";
    QTest::newRow("id missing") << QByteArray(R"({"full_name": "A"})") << "\"id\"";
    QTest::newRow("id null") << QByteArray(R"({"id": null})") << "\"id\"";
    QTest::newRow("id as text") << QByteArray(R"({"id": "5"})") << "\"id\"";
    // An id is never rounded: 5.5 fails, while a fractional questions_count is truncated.
    QTest::newRow("id fractional") << QByteArray(R"({"id": 5.5})") << "\"id\"";
    QTest::newRow("velnor_id number") << QByteArray(R"({"id": 1, "velnor_id": 12})") << "velnor_id";
    QTest::newRow("full_name array") << QByteArray(R"({"id": 1, "full_name": ["A"]})") << "full_name";
    QTest::newRow("designation boolean") << QByteArray(R"({"id": 1, "designation": true})") << "designation";
    QTest::newRow("email object") << QByteArray(R"({"id": 1, "email": {}})") << "email";
    QTest::newRow("id_photo number") << QByteArray(R"({"id": 1, "id_photo": 3})") << "id_photo";
    QTest::newRow("validated_by_admin text")
        << QByteArray(R"({"id": 1, "validated_by_admin": "true"})") << "validated_by_admin";
    QTest::newRow("validated_by_admin 1")
        << QByteArray(R"({"id": 1, "validated_by_admin": 1})") << "validated_by_admin";
    QTest::newRow("email_verified_at number")
        << QByteArray(R"({"id": 1, "email_verified_at": 1722500000})") << "email_verified_at";
    QTest::newRow("created_at boolean") << QByteArray(R"({"id": 1, "created_at": false})") << "created_at";
    QTest::newRow("updated_at object") << QByteArray(R"({"id": 1, "updated_at": {}})") << "updated_at";
    QTest::newRow("school text") << QByteArray(R"({"id": 1, "school": "GSSS"})") << "school";
    QTest::newRow("school array") << QByteArray(R"({"id": 1, "school": []})") << "school";
    // An error inside the nested school fails the whole teacher; the school is not replaced by a
    // default.
    QTest::newRow("school id text") << QByteArray(R"({"id": 1, "school": {"id": "7"}})") << "\"id\"";
    // Here the message must quote the offending value and not just the key.
    QTest::newRow("school id fractional") << QByteArray(R"({"id": 1, "school": {"id": 7.5}})") << "7.5";
    QTest::newRow("udise_code number")
        << QByteArray(R"({"id": 1, "school": {"udise_code": 301}})") << "udise_code";
    QTest::newRow("school_name number")
        << QByteArray(R"({"id": 1, "school": {"school_name": 5}})") << "school_name";
    QTest::newRow("district boolean")
        << QByteArray(R"({"id": 1, "school": {"district": true}})") << "district";
}

void TestRecords::fromJsonFailures()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, mentions);

    QString error;
    QVERIFY(!Teacher::fromJson(parse(record), &error));
    QVERIFY2(error.contains(mentions), qPrintable(error));
    // Without an error slot the failure is still a plain "none".
    QVERIFY(!Teacher::fromJson(parse(record)));
}

void TestRecords::schoolFromNonObjectFails()
{
    QString error;
    QVERIFY(!School::fromJson(parse("[]"), &error));
    QVERIFY(!error.isEmpty());
    // An empty object is a valid school, as a school, unlike a teacher, needs no id. The
    // comparison also proves the read succeeded, since an empty optional is not equal to any
    // School.
    QCOMPARE(School::fromJson(json::object()), School());
}

void TestRecords::toJsonKeyOrder()
{
    const json written = fullTeacher().toJson();
    // Comes before the school is looked up below. Indexing a const json object with a missing key
    // is undefined, and a failed QCOMPARE leaves the function first.
    QCOMPARE(keysOf(written),
             (QStringList{"id", "velnor_id", "full_name", "designation", "email", "phone_number",
                          "validated_by_admin", "id_photo", "email_verified_at", "school", "created_at",
                          "updated_at", "questions_count", "rejection_strikes"}));
    QCOMPARE(keysOf(written["school"]),
             (QStringList{"id", "udise_code", "school_name", "district", "govt_school"}));
    // Order must not depend on the values: an empty record writes the same keys.
    QCOMPARE(keysOf(Teacher().toJson()), keysOf(written));
}

void TestRecords::toJsonValues()
{
    // Dates are written in one form, with milliseconds and an offset: "2024-07-30 11:00:00" comes
    // out as 2024-07-30T11:00:00.000+05:30. Strikes are text and come out exactly as they went in.
    QCOMPARE(
        toQString(fullTeacher().toJson().dump()),
        QString(
            R"({"id":42,"velnor_id":"VT-0042","full_name":"Harpreet Kaur","designation":"Lecturer",)"
            R"("email":"harpreet@example.org","phone_number":"+91 98765 43210","validated_by_admin":true,)"
            R"("id_photo":"photos/42.jpg","email_verified_at":"2024-08-01T09:15:00.000Z",)"
            R"("school":{"id":7,"udise_code":"03010200101","school_name":"GSSS Riverside",)"
            R"("district":"Ludhiana","govt_school":true},"created_at":"2024-07-30T11:00:00.000+05:30",)"
            R"("updated_at":"2025-01-02T08:00:00.000+05:30","questions_count":120,)"
            R"("rejection_strikes":["2025-01-10T10:00:00Z","2025-02-11T10:00:00Z"]})"));

    const json empty = readTeacher(R"({"id": 1})").toJson();
    // A field without a value is written as null and its key is kept, which is what keeps the key
    // order fixed.
    for (const char *key : {"id_photo", "email_verified_at", "created_at", "updated_at", "questions_count"})
        QVERIFY2(empty[key].is_null(), key);
    // No strikes is an empty array, not null.
    QVERIFY(empty["rejection_strikes"].is_array());
}

void TestRecords::roundTrip()
{
    const Teacher original = fullTeacher();
    // Through the text the session store keeps, not only through the JSON object.
    QString error;
    const std::optional<Teacher> reread = Teacher::fromJson(json::parse(original.toJson().dump()), &error);
    QVERIFY2(reread, qPrintable(error));
    // Teacher equality leaves out createdAt, updatedAt and questionsCount, so this check alone
    // would miss their loss.
    QCOMPARE(*reread, original);
    // Fields outside equality must survive too.
    QCOMPARE(reread->createdAt, original.createdAt);
    QCOMPARE(reread->updatedAt, original.updatedAt);
    QCOMPARE(reread->questionsCount, original.questionsCount);
    // Stricter than comparing dates: QDateTime equality looks at the moment only, while the
    // written text also shows a changed offset.
    QCOMPARE(reread->toJson(), original.toJson());

    // Default values must survive as well: the nulls written for empty fields have to read back as
    // none.
    const std::optional<Teacher> rereadEmpty = Teacher::fromJson(Teacher().toJson());
    QVERIFY(rereadEmpty);
    QCOMPARE(*rereadEmpty, Teacher());
}

// Each row changes one field of fullTeacher. The first group may differ without making two
// teachers unequal; the second group must make them unequal. A new field needs a row in one of the
// two.
void TestRecords::teacherEquality_data()
{
    QTest::addColumn<Mutation>("mutate");
    QTest::addColumn<bool>("stillEqual");

    // The lambdas take this by value because they run in teacherEquality, after this function has
    // returned.
    const QDateTime other(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    QTest::newRow("createdAt") << Mutation([=](Teacher &t) { t.createdAt = other; }) << true;
    QTest::newRow("createdAt none") << Mutation([](Teacher &t) { t.createdAt.reset(); }) << true;
    QTest::newRow("updatedAt") << Mutation([=](Teacher &t) { t.updatedAt = other; }) << true;
    QTest::newRow("questionsCount") << Mutation([](Teacher &t) { t.questionsCount = 3; }) << true;
    QTest::newRow("questionsCount none") << Mutation([](Teacher &t) { t.questionsCount.reset(); }) << true;
    // 09:15 UTC becomes 14:45 at +05:30, which is the same moment. The hash has to follow the
    // moment too, not the clock time shown.
    QTest::newRow("same moment, other zone")
        << Mutation([](Teacher &t) { t.emailVerifiedAt = t.emailVerifiedAt->toOffsetFromUtc(19800); })
        << true;

    QTest::newRow("id") << Mutation([](Teacher &t) { t.id = 43; }) << false;
    QTest::newRow("velnorId") << Mutation([](Teacher &t) { t.velnorId = "VT-0043"; }) << false;
    QTest::newRow("fullName") << Mutation([](Teacher &t) { t.fullName = "H. Kaur"; }) << false;
    QTest::newRow("designation") << Mutation([](Teacher &t) { t.designation = "Principal"; }) << false;
    QTest::newRow("email") << Mutation([](Teacher &t) { t.email = "hk@example.org"; }) << false;
    QTest::newRow("phoneNumber") << Mutation([](Teacher &t) { t.phoneNumber = "9876543210"; }) << false;
    QTest::newRow("validatedByAdmin") << Mutation([](Teacher &t) { t.validatedByAdmin = false; }) << false;
    QTest::newRow("idPhoto") << Mutation([](Teacher &t) { t.idPhoto = "photos/43.jpg"; }) << false;
    QTest::newRow("idPhoto none vs empty") << Mutation([](Teacher &t) { t.idPhoto = ""; }) << false;
    QTest::newRow("emailVerifiedAt") << Mutation([=](Teacher &t) { t.emailVerifiedAt = other; }) << false;
    QTest::newRow("emailVerifiedAt none") << Mutation([](Teacher &t) { t.emailVerifiedAt.reset(); }) << false;
    QTest::newRow("school") << Mutation([](Teacher &t) { t.school.district = "Patiala"; }) << false;
    // The strikes are compared as an ordered list, so the same two entries swapped make a
    // different teacher.
    QTest::newRow("strike order") << Mutation([](Teacher &t) {
        std::swap(t.rejectionStrikes[0], t.rejectionStrikes[1]);
    }) << false;
    QTest::newRow("strike added") << Mutation([](Teacher &t) { t.rejectionStrikes << "2025-03-01"; })
                                  << false;
}

void TestRecords::teacherEquality()
{
    QFETCH(Mutation, mutate);
    QFETCH(bool, stillEqual);

    const Teacher original = fullTeacher();
    Teacher changed = original;
    mutate(changed);

    // Both operators are checked so that they cannot drift apart.
    QCOMPARE(changed == original, stillEqual);
    QCOMPARE(changed != original, !stillEqual);
    // Equal teachers must have equal hashes, or a QSet or QHash would hold duplicates. Both sides
    // use the same seed, as hashes with different seeds cannot be compared.
    if (stillEqual)
        QCOMPARE(qHash(changed, 17), qHash(original, 17));
    else // not guaranteed by hashing in general, but a field left out of the hash shows here
        QVERIFY(qHash(changed, 17) != qHash(original, 17));
}

// There is no stillEqual column because each of the five school fields counts towards equality.
void TestRecords::schoolEquality_data()
{
    QTest::addColumn<SchoolMutation>("mutate");

    QTest::newRow("id") << SchoolMutation([](School &s) { s.id = 8; });
    QTest::newRow("udiseCode") << SchoolMutation([](School &s) { s.udiseCode = "0"; });
    QTest::newRow("schoolName") << SchoolMutation([](School &s) { s.schoolName = "GHS Eastgate"; });
    QTest::newRow("district") << SchoolMutation([](School &s) { s.district = "Patiala"; });
    QTest::newRow("govtSchool") << SchoolMutation([](School &s) { s.govtSchool = false; });
}

void TestRecords::schoolEquality()
{
    QFETCH(SchoolMutation, mutate);

    const School original = fullTeacher().school;
    School copy = original;
    // Checked before the change, so the inequality below can only come from the mutation.
    QCOMPARE(copy, original);
    QCOMPARE(qHash(copy, 3), qHash(original, 3));

    mutate(copy);
    QVERIFY(copy != original);
    QVERIFY(qHash(copy, 3) != qHash(original, 3));
}

void TestRecords::textForms()
{
    const Teacher t = fullTeacher();
    // The teacher's text gives only the name of the school, while School::toString lists all its
    // fields.
    QCOMPARE(t.toString(),
             "Teacher(id: 42, fullName: Harpreet Kaur, email: harpreet@example.org, school: GSSS Riverside)");
    QCOMPARE(t.school.toString(), "School(id: 7, udiseCode: 03010200101, schoolName: GSSS Riverside, "
                                  "district: Ludhiana, govtSchool: true)");
    // A placeholder inside a value is printed as is.
    School s;
    // Chained QString::arg calls would break this: once "%1 School" is inserted, its %1 is the
    // lowest placeholder left, and the next argument, the district, would be put into the name.
    s.schoolName = "%1 School";
    QCOMPARE(s.toString(),
             "School(id: 0, udiseCode: , schoolName: %1 School, district: , govtSchool: false)");
}

void TestRecords::activeStrikes_data()
{
    QTest::addColumn<QStringList>("strikes");
    QTest::addColumn<int>("active");
    QTest::addColumn<bool>("canSubmit");

    // Must be the same moment as the FixedClock in activeStrikes, since the ages in the rows are
    // counted back from it.
    const QDateTime now(QDate(2025, 6, 30), QTime(12, 0), Qt::UTC);
    // Gives UTC text: daysAgo(1) is 2025-06-29T12:00:00.000Z. Capturing by reference is fine here
    // because the lambda is called only while the rows are being built.
    const auto daysAgo = [&](double days) { return toIsoString(now.addSecs(qint64(-days * 86400))); };
    // The server's own form: space, no offset, local time.
    const auto localDaysAgo = [&](int days) {
        // Noon UTC is 17:30 in India, so 179 days ago reads "2025-01-02 17:30:00".
        return now.addDays(-days).toLocalTime().toString("yyyy-MM-dd HH:mm:ss");
    };

    QTest::newRow("none") << QStringList{} << 0 << true;
    QTest::newRow("179 days ago counts") << QStringList{daysAgo(179)} << 1 << true;
    QTest::newRow("181 days ago doesn't") << QStringList{daysAgo(181)} << 0 << true;
    // The limit itself is outside: a strike stops counting at the moment it is 180 days old.
    QTest::newRow("exactly 180 days ago doesn't") << QStringList{daysAgo(180)} << 0 << true;
    // 180 * 86400 = 15,552,000 seconds. One second less and the strike still counts, which
    // together with the row above pins the limit to the second.
    QTest::newRow("a second inside 180 days counts")
        << QStringList{toIsoString(now.addSecs(-15'552'000 + 1))} << 1 << true;
    QTest::newRow("local text, 179 and 181")
        << QStringList{localDaysAgo(179), localDaysAgo(181)} << 1 << true;
    // Unreadable strikes are skipped and do not hide the readable one after them.
    QTest::newRow("unparseable doesn't count") << QStringList{"soon", "", daysAgo(1)} << 1 << true;
    // Three active strikes stop new submissions and two do not, as the next row shows. Expired
    // ones do not add to the three.
    QTest::newRow("three active block") << QStringList{daysAgo(1), daysAgo(60), daysAgo(179)} << 3 << false;
    QTest::newRow("two active, one expired")
        << QStringList{daysAgo(1), daysAgo(60), daysAgo(181)} << 2 << true;
    QTest::newRow("four active") << QStringList{daysAgo(1), daysAgo(2), daysAgo(3), daysAgo(4)} << 4 << false;
}

void TestRecords::activeStrikes()
{
    QFETCH(QStringList, strikes);
    QFETCH(int, active);
    QFETCH(bool, canSubmit);

    // The clock is passed in, so the ages do not depend on the day the tests run.
    const FixedClock clock(QDateTime(QDate(2025, 6, 30), QTime(12, 0), Qt::UTC));
    Teacher t;
    t.rejectionStrikes = strikes;
    QCOMPARE(t.activeStrikeCount(clock), active);
    QCOMPARE(t.canSubmitNewQuestions(clock), canSubmit);
}

void TestRecords::parseDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: none

    const QDate d(2025, 1, 31);
    QTest::newRow("space") << "2025-01-31 10:20:30" << QDateTime(d, QTime(10, 20, 30), Qt::LocalTime);
    QTest::newRow("T") << "2025-01-31T10:20:30" << QDateTime(d, QTime(10, 20, 30), Qt::LocalTime);
    QTest::newRow("no seconds") << "2025-01-31T10:20" << QDateTime(d, QTime(10, 20), Qt::LocalTime);
    QTest::newRow("bare date") << "2025-01-31" << QDateTime(d, QTime(0, 0), Qt::LocalTime);
    QTest::newRow("Z") << "2025-01-31T10:20:30Z" << QDateTime(d, QTime(10, 20, 30), Qt::UTC);
    // The digits are a fraction of a second, not a count of milliseconds: .5 is 500 ms, not 5.
    QTest::newRow("one fraction digit")
        << "2025-01-31T10:20:30.5Z" << QDateTime(d, QTime(10, 20, 30, 500), Qt::UTC);
    // Cut, not rounded: .123999 gives 123 ms, not 124.
    QTest::newRow("six fraction digits truncate")
        << "2025-01-31T10:20:30.123999Z" << QDateTime(d, QTime(10, 20, 30, 123), Qt::UTC);
    QTest::newRow("nine fraction digits")
        << "2025-01-31 10:20:30.000000001" << QDateTime(d, QTime(10, 20, 30), Qt::LocalTime);
    // The offset is subtracted to reach UTC: 10:20:30 less 5:30 is 04:50:30. A negative offset is
    // added, so -03:00 gives 13:20:30.
    QTest::newRow("+HH:MM") << "2025-01-31T10:20:30+05:30" << QDateTime(d, QTime(4, 50, 30), Qt::UTC);
    QTest::newRow("+HHMM") << "2025-01-31T10:20:30+0530" << QDateTime(d, QTime(4, 50, 30), Qt::UTC);
    QTest::newRow("-HH:MM") << "2025-01-31T10:20:30-03:00" << QDateTime(d, QTime(13, 20, 30), Qt::UTC);
    // 23:30 plus one hour is 00:30 on the next day, which here also moves the month.
    QTest::newRow("offset across midnight")
        << "2025-01-31T23:30:00-01:00" << QDateTime(QDate(2025, 2, 1), QTime(0, 30), Qt::UTC);
    // 53 minutes and 28 seconds make 3208 seconds. toIsoString can write such an offset for very
    // old dates, so the parser has to accept it back.
    QTest::newRow("offset with seconds")
        << "0001-01-01T00:00:00.000+00:53:28"
        << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 53 * 60 + 28);
    QTest::newRow("leap day") << "2024-02-29" << QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::LocalTime);

    QTest::newRow("empty") << "" << QDateTime();
    QTest::newRow("word") << "yesterday" << QDateTime();
    QTest::newRow("day first") << "31-01-2025" << QDateTime();
    QTest::newRow("slashes") << "2025/01/31" << QDateTime();
    QTest::newRow("month 13") << "2025-13-01" << QDateTime();
    QTest::newRow("no 29 February") << "2025-02-29" << QDateTime();
    // Some ISO 8601 readers take 24:00 as midnight of the next day; this one must refuse it.
    QTest::newRow("hour 24") << "2025-01-31T24:00:00" << QDateTime();
    QTest::newRow("minute 60") << "2025-01-31T10:60:00" << QDateTime();
    QTest::newRow("offset minutes 60") << "2025-01-31T10:00:00+05:60" << QDateTime();
    QTest::newRow("offset seconds 60") << "2025-01-31T10:00:00+05:30:60" << QDateTime();
    // An offset is only accepted after a time.
    QTest::newRow("offset on a bare date") << "2025-01-31Z" << QDateTime();
    QTest::newRow("trailing text") << "2025-01-31T10:00:00Z tomorrow" << QDateTime();
    QTest::newRow("fraction without digits") << "2025-01-31T10:00:00.Z" << QDateTime();
    // The year is in Devanagari digits. QChar::isDigit accepts these, so the parser has to limit
    // itself to 0 to 9.
    QTest::newRow("other script digits") << QString::fromUtf8("२०२५-01-31") << QDateTime();
}

void TestRecords::parseDateTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);

    // The leading :: is needed because inside the class the plain name finds this test slot and
    // not the free function.
    const std::optional<QDateTime> parsed = ::parseDateTime(text);
    QCOMPARE(parsed.has_value(), expected.isValid());
    if (parsed) {
        // Compares moments, so the rows with an offset can give their expected value in UTC
        // whatever offset the parser keeps.
        QCOMPARE(*parsed, expected);
        // A text without an offset stays in local time, so it shows as written.
        if (expected.timeSpec() == Qt::LocalTime)
            QCOMPARE(parsed->timeSpec(), Qt::LocalTime);
    }
}

void TestRecords::isoStringRoundTrip_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("iso");

    const QDate d(2025, 1, 31);
    // Milliseconds are padded to three digits: 45 becomes .045.
    QTest::newRow("UTC") << QDateTime(d, QTime(10, 20, 30, 45), Qt::UTC) << "2025-01-31T10:20:30.045Z";
    QTest::newRow("offset") << QDateTime(d, QTime(10, 20, 30), Qt::OffsetFromUTC, -(3 * 3600 + 30 * 60))
                            << "2025-01-31T10:20:30.000-03:30";
    QTest::newRow("local carries its offset")
        << QDateTime(d, QTime(10, 20, 30), Qt::LocalTime) << "2025-01-31T10:20:30.000+05:30";
    // The offset is 5 h 53 min 28 s, and 12:00:00 less that is 06:06:32. An offset that is not in
    // whole minutes makes the text switch to UTC.
    QTest::newRow("local mean time of 1850 in seconds")
        << QDateTime(QDate(1850, 1, 1), QTime(12, 0), Qt::OffsetFromUTC, 5 * 3600 + 53 * 60 + 28)
        << "1850-01-01T06:06:32.000Z";
    // In UTC this moment falls before the year 1, so it keeps its own offset, seconds and all.
    QTest::newRow("year 1 in Berlin")
        << QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone("Europe/Berlin")) << "0001-01-01T00:00:00.000+00:53:28";
}

void TestRecords::isoStringRoundTrip()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, iso);

    QCOMPARE(toIsoString(moment), iso);
    const std::optional<QDateTime> back = ::parseDateTime(toIsoString(moment));
    QVERIFY(back);
    // Only the moment has to survive. A local time comes back with a fixed offset, so its time
    // spec may differ from the original.
    QCOMPARE(*back, moment);
}

// Supplies a main with a QCoreApplication, so the tests run without a display. The .moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"

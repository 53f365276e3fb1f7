/*
 * Checks how a topic record is read from JSON and written back, and how TopicsController fetches
 * the topic tree and derives classes, subjects, topics and picker values from it. The fetch tests
 * queue a scripted answer on a demo server, run fetchTopics to its end with QCoro::waitFor, then
 * read the controller's state, its signals, the recorded requests and the captured log. Server and
 * client are made once for the whole run, and the server is reset before each test function or
 * data row, so a test has to queue its own answers. The picker tests need neither of them.
 */
#include "services/api_client.h"
#include "app/app_config.h"
#include "services/auth_storage.h"
#include "services/credential_store.h"
#include "test_support.h"
#include "controllers/topics_controller.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

namespace {

// A null topic pointer becomes JSON null, while an empty string stays an empty string, so
// topicFiltering can serve both kinds of nameless topic.
std::string topicJson(int id, const char *cls, const char *subject, const char *topic = "T")
{
    json t = {{"id", id},
              {"class_number", cls},
              {"subject", subject},
              {"subject_alt_1", nullptr},
              {"subject_alt_2", nullptr},
              {"topic", topic ? json(topic) : json(nullptr)}};
    return t.dump();
}

} // namespace

class TestTopics : public QObject
{
    Q_OBJECT
private:
    // Declared before the client and so destroyed after it, since members go in reverse order.
    std::unique_ptr<demo::DemoServer> server;
    std::unique_ptr<ApiClient> api;

    // The body is passed on unparsed, so a test can also serve text that is no valid tree.
    void serveTree(const std::string &body, int status = 200)
    {
        server->enqueue("GET", "/topics/tree", {status, body});
    }

    // A controller holding the given tree.
    std::unique_ptr<TopicsController> loaded(const std::string &tree)
    {
        auto controller = std::make_unique<TopicsController>(api.get());
        // The answer has to be queued before the fetch starts. waitFor then runs the event loop
        // until the coroutine is done, so the caller gets a controller that already holds the
        // tree.
        serveTree(tree);
        QCoro::waitFor(controller->fetchTopics());
        return controller;
    }

private Q_SLOTS:
    void initTestCase() { startClientAgainstDemoServer(server, api); }

    void init() { server->reset(); }

    void fromJsonFlags_data()
    {
        // This column holds JSON source that is pasted into the object: 1 is a number, "1" with
        // its quotes is a string, and an empty cell leaves both keys out.
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("expected");
        QTest::newRow("number 1") << "1" << true;
        QTest::newRow("number 0") << "0" << false;
        QTest::newRow("true") << "true" << false;
        QTest::newRow("text 1") << "\"1\"" << false;
        QTest::newRow("missing") << "" << false;
    }

    void fromJsonFlags()
    {
        QFETCH(QString, flag);
        QFETCH(bool, expected);
        // The object stays open until the flags are in. For the row "number 1" the text ends in
        // ,"single_language":1,"has_hindi":1} because arg() fills both places marked %1.
        QString text = R"({"id":1,"class_number":"6","subject":"Science")";
        if (!flag.isEmpty())
            text += QStringLiteral(R"(,"single_language":%1,"has_hindi":%1)").arg(flag);
        text += "}";
        const auto topic = Topic::fromJson(json::parse(text.toStdString()));
        // Must stand before the dereferences: a failed QVERIFY returns from the function.
        QVERIFY(topic);
        QCOMPARE(topic->singleLanguage, expected);
        QCOMPARE(topic->hasHindi, expected);
    }

    void fromJsonRejectsWrongTypes_data()
    {
        // The rows are well-formed JSON, since json::parse would throw otherwise. What is refused
        // is the shape: id must be a number, class_number and subject text, and a given topic text
        // too.
        QTest::addColumn<QString>("text");
        QTest::newRow("id as text") << R"({"id":"1","class_number":"6","subject":"S"})";
        QTest::newRow("id missing") << R"({"class_number":"6","subject":"S"})";
        QTest::newRow("class as number") << R"({"id":1,"class_number":6,"subject":"S"})";
        QTest::newRow("subject null") << R"({"id":1,"class_number":"6","subject":null})";
        QTest::newRow("topic as number") << R"({"id":1,"class_number":"6","subject":"S","topic":5})";
        QTest::newRow("not an object") << R"([1])";
    }

    void fromJsonRejectsWrongTypes()
    {
        QFETCH(QString, text);
        QVERIFY(!Topic::fromJson(json::parse(text.toStdString())));
    }

    void toJsonRoundTrip()
    {
        const json in =
            json::parse(R"({"id":7,"class_number":"ntse","subject":"ਪੰਜਾਬੀ","subject_alt_1":"ਪੰਜਾਬੀ",
            "subject_alt_2":null,"topic":"Grammar","topic_alt_1":"ਵਿਆਕਰਨ","topic_alt_2":null,
            "single_language":1,"has_hindi":0})");
        const json out = Topic::fromJson(in)->toJson();
        std::vector<std::string> keys;
        for (const auto &[key, value] : out.items())
            keys.push_back(key);
        // The order of the keys is checked as well. It is not alphabetical, so the json type has
        // to keep the order of insertion.
        QCOMPARE(keys, (std::vector<std::string>{"id", "class_number", "subject", "subject_alt_1",
                                                 "subject_alt_2", "topic", "topic_alt_1", "topic_alt_2",
                                                 "single_language", "has_hindi"}));
        QVERIFY(out["single_language"] == json(true));
        QVERIFY(out["has_hindi"] == json(false));
        // The flags go out as booleans, and only the number 1 reads back as set.
        Topic expected = *Topic::fromJson(in);
        // single_language goes from 1 to true and is read back as unset, while has_hindi is unset
        // both times, so one field of the expected topic differs.
        expected.singleLanguage = false;
        QCOMPARE(*Topic::fromJson(out), expected);
    }

    void fetchOrdersClassesAndLogsMasked()
    {
        // Stored so that a leak could show up below. It is removed right after the fetch, ahead of
        // the checks, because a failing check returns early and would leave it to later tests.
        StorageAuth::setTeacherAuthToken(QStringLiteral("teacher-secret-token"));
        LogCapture log;
        TopicsController controller(api.get());
        QSignalSpy classes(&controller, &TopicsController::availableClassesChanged);
        serveTree("[" + topicJson(1, "10", "Maths") + "," + topicJson(2, "6", "Maths") + "," +
                  topicJson(3, "ntse", "Mental Ability") + "," + topicJson(4, "9", "Maths") + "," +
                  topicJson(5, "6", "Science") + "]");
        QCoro::waitFor(controller.fetchTopics());
        StorageAuth::setTeacherAuthToken(std::nullopt);

        // Numbers are ordered by value, as text order would put 10 before 6. Class 6 occurs twice
        // in the tree and once here, and the class that is a word comes last.
        QCOMPARE(controller.availableClasses(), (QStringList{"6", "9", "10", "ntse"}));
        QCOMPARE(classes.count(), 1);
        QCOMPARE(controller.topics().size(), 5);
        QVERIFY(!controller.isLoading());
        QVERIFY(controller.errorMessage().isEmpty());

        // Public mode: the teacher's token never travels with the topic tree, nor reaches the log.
        const auto requests = server->requests();
        // Also guards the front() calls below against an empty list.
        QCOMPARE(requests.size(), size_t(1));
        const auto auth = requests.front().headers.find("Authorization");
        QVERIFY(auth == requests.front().headers.end() ||
                auth->second.find("teacher-secret-token") == std::string::npos);
        QVERIFY(log.contains(QStringLiteral("[API CALL] Fetching topics from: ") +
                             api->urlFor("/topics/tree").toString()));
        QVERIFY(log.contains(QStringLiteral("[API RESPONSE] Status Code: 200")));
        const QStringList lines = log.lines();
        const auto headers = std::find_if(lines.begin(), lines.end(), [](const QString &l) {
            return l.contains("[API REQUEST] Headers:");
        });
        QVERIFY(headers != lines.end());
        // Every string contains the empty string, so without the second half an unset token would
        // fail the check.
        QVERIFY2(!headers->contains(AppConfig::current().publicApiToken) ||
                     AppConfig::current().publicApiToken.isEmpty(),
                 qPrintable(*headers));
    }

    void failedFetchKeepsCatalogue_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("error");
        // The server's own text goes to the log, never to the teacher.
        QTest::newRow("status 500") << 500 << "Internal error"
                                    << "Server error (Code: 500)";
        QTest::newRow("object body") << 200 << R"({"topics":[]})"
                                     << "Network error occurred";
        QTest::newRow("not JSON") << 200 << "<html>"
                                  << "Network error occurred";
        QTest::newRow("element not object") << 200 << "[1]"
                                            << "Network error occurred";
        // The element has no subject. It fails the whole fetch instead of being skipped, which
        // would leave an empty list.
        QTest::newRow("bad element") << 200 << R"([{"id":9,"class_number":"6"}])"
                                     << "Network error occurred";
    }

    void failedFetchKeepsCatalogue()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, error);
        auto controller = loaded("[" + topicJson(1, "7", "Maths") + "]");
        // Started after the good fetch, so that the lines checked below come from the failed one.
        LogCapture log;
        serveTree(body.toStdString(), status);
        QCoro::waitFor(controller->fetchTopics());
        QCOMPARE(controller->errorMessage(), error);
        QCOMPARE(controller->topics().size(), 1);
        QCOMPARE(controller->availableClasses(), QStringList{"7"});
        QVERIFY(!controller->isLoading());
        // A 200 answer fails while its body is being read, which is logged as an exception. The
        // 500 answer is turned down by its status and logs no such line.
        QCOMPARE(log.contains("[API ERROR] Exception during topics fetch:"), status == 200);
        QVERIFY(log.contains("[API RESPONSE] Body: " + body));
    }

    void subjectsDedupAndCodeUnitOrder()
    {
        // The class matches in either case, so topics 1 to 4 belong to ntse. Science occurs in 1
        // and 3 and the first one is kept; Art belongs to class 9 and drops out.
        auto controller = loaded("[" + topicJson(1, "NTSE", "Science") + "," + topicJson(2, "ntse", "Maths") +
                                 "," + topicJson(3, "ntse", "Science") + "," + topicJson(4, "ntse", "apple") +
                                 "," + topicJson(5, "9", "Art") + "]");
        QSignalSpy subjects(controller.get(), &TopicsController::availableSubjectsChanged);
        QSignalSpy changed(controller.get(), &TopicsController::loadStateChanged);
        controller->updateAvailableSubjects(QStringLiteral("ntse"));
        QList<qint64> ids;
        for (const Topic &t : controller->availableSubjects())
            ids.append(t.id);
        // Upper case before lower case: code units, not the locale.
        QCOMPARE(ids, (QList<qint64>{2, 1, 4}));
        QCOMPARE(subjects.count(), 1);
        // Choosing a class announces new subjects but no change of the load state.
        QCOMPARE(changed.count(), 0);
    }

    void topicFiltering()
    {
        auto controller = loaded(
            "[" + topicJson(1, "10", "Science", "Light") + "," + topicJson(2, "10", "Science", nullptr) +
            "," + topicJson(3, "10", "Science", "") + "," + topicJson(4, "10", "science", "Sound") + "," +
            topicJson(5, "10", "Science", "Carbon") + "," + topicJson(6, "9", "Science", "Atoms") + "]");
        // Topics 2 and 3 have no name, 4 has another spelling of the subject and 6 another class.
        // What remains is sorted by name: Carbon (5), then Light (1).
        controller->updateAvailableTopics(QStringLiteral("10"), QStringLiteral("Science"));
        QList<qint64> ids;
        for (const Topic &t : controller->availableTopics())
            ids.append(t.id);
        QCOMPARE(ids, (QList<qint64>{5, 1}));

        QCOMPARE(controller->getTopicPropertiesForSubject("10", "science")->id, 4);
        // The first match in tree order is returned, so it is 1 and not 5, although Carbon sorts
        // first.
        QCOMPARE(controller->getTopicPropertiesForSubject("10", "Science")->id, 1);
        QVERIFY(!controller->getTopicPropertiesForSubject("11", "Science"));
    }

    void pickerClasses_data()
    {
        QTest::addColumn<QStringList>("classes");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("specials dropped")
            << QStringList{"10", "9", "6", "NTSE", "nmms"} << QStringList{"6", "9", "10"};
        QTest::newRow("10 before 10A")
            << QStringList{"10A", "B", "10", "A"} << QStringList{"10", "10A", "A", "B"};
        // Given in falling order to show that sorting comes before the cut: cutting first would
        // keep 15 down to 4.
        QStringList fifteen;
        for (int i = 15; i >= 1; --i)
            fifteen.append(QString::number(i));
        QTest::newRow("first twelve")
            << fifteen << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    }

    void pickerClasses()
    {
        QFETCH(QStringList, classes);
        QFETCH(QStringList, shown);
        TopicsController controller;
        controller.setAvailableClasses(classes);
        QCOMPARE(controller.pickerClasses(), shown);
    }

    void pickerColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        // The rows stand on both sides of the two limits: six columns from 700, four from 500, two
        // below that.
        QTest::newRow("800") << 800.0 << 6;
        QTest::newRow("700") << 700.0 << 6;
        QTest::newRow("699") << 699.0 << 4;
        QTest::newRow("500") << 500.0 << 4;
        QTest::newRow("499") << 499.0 << 2;
    }

    void pickerColumns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(TopicsController::pickerColumns(width), columns);
    }
};

// Runs without a GUI but with an event loop, which the coroutines need. The moc output is included
// below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTopics)
#include "test_topics.moc"

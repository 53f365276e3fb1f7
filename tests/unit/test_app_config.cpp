/*
 * Runs Qt Test cases against the settings loader, the server address rule and the masking of
 * secrets in log lines. Most cases come in pairs: a function ending in _data fills a table, and
 * its partner runs once per row, passing AppConfig::load an explicit command line, environment,
 * program directory and system file path. What comes back is a usable config, an error text or a
 * help text, and the cases check which of them it is. The last case starts this same executable
 * again as a child process, where a static object logs a line during exit.
 */
#include "app/app_config.h"
#include "app/application_root.h"
#include "utils/diagnostics.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// In a child run of this program: the handler goes in first, and a line is written while static
// objects are torn down at exit, after the masking patterns' own would have gone.
struct LineAtExit
{
    // Tests only that the variable exists, so an empty value counts too. maskingLastsUntilExit
    // sets it for its child, and an ordinary run leaves both halves of this struct idle.
    static bool wanted() { return qEnvironmentVariableIsSet("ORVANTA_LINE_AT_EXIT"); }
    // Runs before main, because the object is a static. Qt Test swaps in its own message handler
    // while cases run and puts the previous one back afterwards, so the masking handler is in
    // force again when the destructor logs.
    LineAtExit()
    {
        if (wanted())
            installMaskingMessageHandler();
    }
    ~LineAtExit()
    {
        // One secret follows a Bearer header and the other sits under a JSON key, so two kinds of
        // masking are exercised. Both start with exit-secret, which lets the parent look for
        // either with one search.
        if (wanted())
            qWarning("at exit: Authorization: Bearer exit-secret-1, {\"accessToken\":\"exit-secret-2\"}");
    }
} lineAtExit;

} // namespace

// Qt Test calls the private slots in the order they are declared, on a single object, so the
// members below are shared by all cases.
class TestAppConfig : public QObject
{
    Q_OBJECT
private:
    // Lives as long as the test object and is deleted with it. Files written by one case are still
    // there for the next, so cases use different file names or directories to keep out of each
    // other's way.
    QTemporaryDir dir;
    // A token that load accepts. Cases about another setting include it so that they cannot fail
    // for want of a token.
    const QString token = QString(64, QLatin1Char('a'));
    // No system settings file unless a case writes one: the machine's own /etc stays out of the tests.
    QString noSystemFile() const { return dir.filePath("absent/orvanta-teacher.ini"); }

    // Returns the path ready to be passed to --config. Opening a file does not create directories,
    // so a name such as etc/x.ini needs its directory made first.
    QString writeIni(const QString &name, const QString &text)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // Truncating matters because data rows reuse one name: batch.ini is rewritten for each
        // row, and text left from a longer earlier version would otherwise remain at its end.
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text.toUtf8());
        return path;
    }

private Q_SLOTS:
    void precedence_data()
    {
        // The two flags cover all four combinations of environment and option. The ini file is
        // present in each of them, so a higher layer has to win over it and not merely fill a gap.
        QTest::addColumn<bool>("withEnv");
        QTest::addColumn<bool>("withOption");
        QTest::addColumn<QString>("expectedUrl");
        QTest::newRow("ini only") << false << false << "https://ini.example/api";
        QTest::newRow("environment beats ini") << true << false << "https://env.example/api";
        QTest::newRow("option beats environment") << true << true << "https://option.example/api";
        QTest::newRow("option beats ini") << false << true << "https://option.example/api";
    }

    void precedence()
    {
        QFETCH(bool, withEnv);
        QFETCH(bool, withOption);
        QFETCH(QString, expectedUrl);
        // The token and the e-mail hint are set only here. Checking them at the end shows that
        // overriding the address from another layer leaves the file's other keys in effect.
        const QString ini = writeIni("a.ini", "[General]\napiBaseUrl=https://ini.example/api\npublicApiToken=" +
                                                  token + "\nloginEmailHint=ini@school.test\n");
        // A default-constructed QProcessEnvironment is empty, so ORVANTA_ variables set on the
        // machine running the tests cannot reach load.
        QProcessEnvironment env;
        if (withEnv) {
            env.insert("ORVANTA_API_BASE_URL", "https://env.example/api");
        }
        QStringList args{"orvanta-teacher", "--config", ini};
        if (withOption) {
            args << "--api-base-url" << "https://option.example/api/";
        }
        const AppConfig::Result result = AppConfig::load(args, env, dir.path(), noSystemFile());
        // A failed check returns from the case at once and prints load's own error, so the lines
        // below never dereference a missing config.
        QVERIFY2(result.config, qPrintable(result.error));
        QCOMPARE(result.config->apiBaseUrl, expectedUrl);
        QCOMPARE(result.config->loginEmailHint, QStringLiteral("ini@school.test"));
        QCOMPARE(result.config->publicApiToken, token);
    }

    // With no --config, the file is found from the program directory: bin/../etc leads to the file
    // written here. Cases that must not find it pass elsewhere/bin instead, whose neighbouring etc
    // is never created.
    void defaultIniBesideTheInstallation()
    {
        QDir(dir.path()).mkpath("etc");
        QDir(dir.path()).mkpath("bin");
        writeIni("etc/orvanta-teacher.ini",
                 "[General]\napiBaseUrl=https://installed.example/api\npublicApiToken=" + token + "\n");
        const AppConfig::Result result =
            AppConfig::load({"orvanta-teacher"}, QProcessEnvironment(), dir.filePath("bin"), noSystemFile());
        QVERIFY2(result.config, qPrintable(result.error));
        QCOMPARE(result.config->apiBaseUrl, QStringLiteral("https://installed.example/api"));
    }

    // --config, else ../etc/ beside the program, else the system's file.
    void settingsFileOrder_data()
    {
        QTest::addColumn<bool>("withConfig");
        QTest::addColumn<bool>("withBeside");
        QTest::addColumn<bool>("installedForSystem");
        QTest::addColumn<QString>("expectedUrl");
        QTest::newRow("--config first") << true << true << false << "https://config.example/api";
        QTest::newRow("beside the program before the system's") << false << true << false
                                                                 << "https://beside.example/api";
        QTest::newRow("the system's last") << false << false << false << "https://system.example/api";
        // A /usr install: /usr/etc is no place for settings, whatever lies there.
        QTest::newRow("installed for the system: the system's only") << false << true << true
                                                                     << "https://system.example/api";
        QTest::newRow("installed for the system: --config still first") << true << true << true
                                                                        << "https://config.example/api";
    }

    void settingsFileOrder()
    {
        QFETCH(bool, withConfig);
        QFETCH(bool, withBeside);
        QFETCH(bool, installedForSystem);
        QFETCH(QString, expectedUrl);
        // A new directory for each row. With a shared one, the file written beside the program for
        // one row would still be found by the next row, which expects the system's file to be
        // used.
        QTemporaryDir layout;
        QDir(layout.path()).mkpath("prefix/bin");
        QDir(layout.path()).mkpath("prefix/etc");
        QDir(layout.path()).mkpath("prefix/share/orvanta-teacher");
        QDir(layout.path()).mkpath("system");
        // The files differ only in their host name, so the address that load returns tells which
        // file was read.
        const auto write = [&](const QString &relative, const QString &host) {
            QFile file(layout.filePath(relative));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(("[General]\napiBaseUrl=https://" + host + "/api\npublicApiToken=" + token + "\n").toUtf8());
        };
        // The system file and config.ini exist in every row. A row that expects another file
        // therefore shows a choice between candidates, not the absence of the rest.
        write("system/orvanta-teacher.ini", "system.example");
        write("config.ini", "config.example");
        if (withBeside) {
            write("prefix/etc/orvanta-teacher.ini", "beside.example");
        }
        QStringList args{"orvanta-teacher"};
        if (withConfig) {
            args << "--config" << layout.filePath("config.ini");
        }
        const QString systemFile = layout.filePath("system/orvanta-teacher.ini");
        const AppConfig::Result result = AppConfig::load(args, QProcessEnvironment(), layout.filePath("prefix/bin"),
                                                         systemFile, installedForSystem);
        QVERIFY2(result.config, qPrintable(result.error));
        QCOMPARE(result.config->apiBaseUrl, expectedUrl);

        // --help names the files in the order they are looked for, and no other.
        const AppConfig::Result help = AppConfig::load({"orvanta-teacher", "--help"}, QProcessEnvironment(),
                                                       layout.filePath("prefix/bin"), systemFile, installedForSystem);
        QVERIFY(help.help.contains(systemFile));
        // The relative path has to disappear from the help when the program is installed for the
        // system, matching the row above where a file in that place exists and is still ignored.
        QCOMPARE(help.help.contains("../etc/orvanta-teacher.ini"), !installedForSystem);
        if (installedForSystem) {
            // With only one candidate left, its path must follow the label directly.
            QVERIFY(help.help.contains(QStringLiteral("Settings file: %1").arg(systemFile)));
        }
    }

    // Whoever starts a program with no server address learns which file to set it in: the one
    // shipped (every key commented out) or none at all.
    void missingAddressNamesTheFile_data()
    {
        // Two situations need different advice: a file that exists but leaves the key unset, and a
        // file that is not there. The expected text holds the quoted path, so the message must
        // name the exact file.
        QTest::addColumn<QString>("systemFile");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("the shipped file") << QStringLiteral(ORVANTA_SHIPPED_SETTINGS_FILE)
                                          << "the settings file \"" ORVANTA_SHIPPED_SETTINGS_FILE "\" does not set it";
        QTest::newRow("no file") << "/nonexistent/etc/orvanta-teacher.ini"
                                 << "there is no settings file \"/nonexistent/etc/orvanta-teacher.ini\"";
    }

    void missingAddressNamesTheFile()
    {
        QFETCH(QString, systemFile);
        QFETCH(QString, errorPart);
        // Nothing lies beside elsewhere/bin, so the search falls through to the system file under
        // test.
        const AppConfig::Result result =
            AppConfig::load({"orvanta-teacher"}, QProcessEnvironment(), dir.filePath("elsewhere/bin"), systemFile);
        QVERIFY(!result.config);
        QVERIFY2(result.error.startsWith("No server address is configured (apiBaseUrl)"), qPrintable(result.error));
        QVERIFY2(result.error.contains(errorPart), qPrintable(result.error));
        QVERIFY2(result.error.contains("ORVANTA_API_BASE_URL"), qPrintable(result.error));

        // With the address given, the missing token is reported against the same file.
        const AppConfig::Result noToken =
            AppConfig::load({"orvanta-teacher", "--api-base-url", "https://quiz.example.org/api"},
                            QProcessEnvironment(), dir.filePath("elsewhere/bin"), systemFile);
        // The address on the command line gets load past its first check, so the complaint is now
        // about the token. The same errorPart applies because the file is in the same state.
        QVERIFY(!noToken.config);
        QVERIFY2(noToken.error.contains("publicApiToken") && noToken.error.contains(errorPart),
                 qPrintable(noToken.error));
    }

    void versionAndHelp_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("--version") << "--version";
        QTest::newRow("-v") << "-v";
        QTest::newRow("--help") << "--help";
        QTest::newRow("-h") << "-h";
    }

    // Both answer before any setting is checked: an unconfigured installation still answers.
    void versionAndHelp()
    {
        QFETCH(QString, option);
        const AppConfig::Result result =
            AppConfig::load({"orvanta-teacher", option}, QProcessEnvironment(), dir.filePath("elsewhere/bin"), noSystemFile());
        // Neither a config nor an error: this is how a caller tells a request for information from
        // a failed start. The text to print is in help.
        QVERIFY(!result.config);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        // The version answer is compared whole, as one line ending in a newline. The usage checks
        // below apply only to the help text, hence the early return.
        if (option == "-v" || option == "--version") {
            QCOMPARE(result.help, QStringLiteral("orvanta-teacher " ORVANTA_VERSION "\n"));
            return;
        }
        const QString &help = result.help;
        QVERIFY2(help.startsWith("Usage: orvanta-teacher [options]\n"), qPrintable(help));
        // Each setting appears in its three spellings: command line option, settings key and
        // environment variable. A new setting needs its three entries here. The last entry is the
        // path beside the program with bin/.. resolved, so the help must show where that file
        // would really be.
        const QStringList expected = {
            "--help", "--version", "--config <file>", "--self-test",
            "--api-base-url <url>", "apiBaseUrl", "ORVANTA_API_BASE_URL",
            "--public-api-token <token>", "publicApiToken", "ORVANTA_PUBLIC_API_TOKEN",
            "--login-email-hint <text>", "loginEmailHint", "ORVANTA_LOGIN_EMAIL_HINT",
            "--dev-credit-url <url>", "devCreditUrl", "ORVANTA_DEV_CREDIT_URL",
            "--ca-certificate <file>", "caCertificate", "ORVANTA_CA_CERTIFICATE",
            "--transfer-timeout <seconds>", "transferTimeout", "ORVANTA_TRANSFER_TIMEOUT",
            "--request-timeout <seconds>", "requestTimeout", "ORVANTA_REQUEST_TIMEOUT",
            "--max-answer-size <MiB>", "maxAnswerSize", "ORVANTA_MAX_ANSWER_SIZE",
            "--max-batch-size <questions>", "maxBatchSize", "ORVANTA_MAX_BATCH_SIZE",
            "ORVANTA_ASSETS_DIR", "ORVANTA_SELF_TEST_LOGIN", "QT_LOGGING_RULES",
            "Settings file: " + noSystemFile() + " (not present)",
            QDir::cleanPath(dir.filePath("elsewhere/etc/orvanta-teacher.ini")),
        };
        // The loop stops at the first missing entry and prints the entire help text with it.
        for (const QString &part : expected) {
            QVERIFY2(help.contains(part), qPrintable(part + " is not in:\n" + help));
        }
    }

    // --help names the file it would read: --config when given.
    void helpNamesTheConfigFile()
    {
        // A file without any keys is enough, since help is answered before the settings are
        // checked.
        const QString ini = writeIni("named.ini", "[General]\n");
        const AppConfig::Result result = AppConfig::load({"orvanta-teacher", "--config", ini, "--help"},
                                                         QProcessEnvironment(), dir.filePath("elsewhere/bin"), noSystemFile());
        // The newline right after the path is part of the check: it rules out the "(not present)"
        // note that an absent file gets.
        QVERIFY2(result.help.contains("Settings file: " + ini + "\n"), qPrintable(result.help));
    }

    // The batch limit: the server's, 100 unless set; below the ten a submission needs, refused.
    void batchLimit_data()
    {
        // Values are kept as text so that rows can carry input that is no number. An empty string
        // means the setting is not given at all in that place.
        QTest::addColumn<QString>("iniValue");
        QTest::addColumn<QString>("envValue");
        QTest::addColumn<int>("expected"); // 0: refused
        QTest::newRow("unset") << "" << "" << 100;
        QTest::newRow("in the file") << "250" << "" << 250;
        // The blanks around 40 must be ignored, and the file's 250 must lose to it.
        QTest::newRow("the environment over the file") << "250" << " 40 " << 40;
        // 10 and 9 stand on either side of the lower limit, and 10001 is the first value above the
        // upper one.
        QTest::newRow("the smallest") << "10" << "" << 10;
        QTest::newRow("fewer than a submission needs") << "9" << "" << 0;
        QTest::newRow("too many") << "10001" << "" << 0;
        QTest::newRow("not a number") << "lots" << "" << 0;
    }

    void batchLimit()
    {
        QFETCH(QString, iniValue);
        QFETCH(QString, envValue);
        QFETCH(int, expected);
        QString text = "[General]\napiBaseUrl=https://quiz.example.org/api\npublicApiToken=" + token + "\n";
        // The line is left out when the row has no value, so "unset" tests a missing key and not a
        // key with an empty value.
        if (!iniValue.isEmpty()) {
            text += "maxBatchSize=" + iniValue + "\n";
        }
        const QString ini = writeIni("batch.ini", text);
        QProcessEnvironment env;
        if (!envValue.isEmpty()) {
            env.insert("ORVANTA_MAX_BATCH_SIZE", envValue);
        }
        const AppConfig::Result result =
            AppConfig::load({"orvanta-teacher", "--config", ini}, env, dir.path(), noSystemFile());
        if (expected == 0) {
            QVERIFY(!result.config);
            // The whole message is compared, so a change to the limits or the wording in load has
            // to be made here too.
            QCOMPARE(result.error, "The batch limit (maxBatchSize) must be a whole number of questions from 10 to 10000.");
            return;
        }
        QVERIFY2(result.config, qPrintable(result.error));
        QCOMPARE(result.config->maxBatchQuestions, expected);
    }

    // The time a whole request may take: 120 s unless set, whole seconds from 1 to 3600.
    void requestTimeout_data()
    {
        // Settings are in whole seconds and the config holds milliseconds: 45 becomes 45000, and
        // the longest, 3600, becomes 3600000, which still fits an int.
        QTest::addColumn<QString>("iniValue");
        QTest::addColumn<QString>("envValue");
        QTest::addColumn<int>("expectedMs"); // 0: refused
        QTest::newRow("unset") << "" << "" << 120000;
        QTest::newRow("in the file") << "45" << "" << 45000;
        QTest::newRow("the environment over the file") << "45" << " 2 " << 2000;
        QTest::newRow("the longest") << "3600" << "" << 3600000;
        QTest::newRow("zero") << "0" << "" << 0;
        QTest::newRow("too long") << "3601" << "" << 0;
        // A fraction is refused, not rounded to 1 or 2 seconds.
        QTest::newRow("a fraction") << "1.5" << "" << 0;
        QTest::newRow("not a number") << "soon" << "" << 0;
    }

    void requestTimeout()
    {
        QFETCH(QString, iniValue);
        QFETCH(QString, envValue);
        QFETCH(int, expectedMs);
        QString text = "[General]\napiBaseUrl=https://quiz.example.org/api\npublicApiToken=" + token + "\n";
        if (!iniValue.isEmpty()) {
            text += "requestTimeout=" + iniValue + "\n";
        }
        const QString ini = writeIni("request.ini", text);
        QProcessEnvironment env;
        if (!envValue.isEmpty()) {
            env.insert("ORVANTA_REQUEST_TIMEOUT", envValue);
        }
        const AppConfig::Result result =
            AppConfig::load({"orvanta-teacher", "--config", ini}, env, dir.path(), noSystemFile());
        if (expectedMs == 0) {
            QVERIFY(!result.config);
            QCOMPARE(result.error, "The time limit of a whole request (requestTimeout) must be a whole number of "
                                   "seconds from 1 to 3600.");
            return;
        }
        QVERIFY2(result.config, qPrintable(result.error));
        QCOMPARE(result.config->requestTimeoutMs, expectedMs);
        // The value must also survive the step from the config to the options handed to the API
        // client; a field dropped in apiOptions would show up only here.
        QCOMPARE(ApplicationRoot::apiOptions(*result.config).requestTimeoutMs, expectedMs);
        // The silence deadline stays beside it.
        QCOMPARE(ApplicationRoot::apiOptions(*result.config).transferTimeoutMs, 30000);
    }

    void baseUrlRule_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https anywhere") << "https://quiz.example.org/api" << true;
        QTest::newRow("http on 127.0.0.1") << "http://127.0.0.1:8080/api" << true;
        QTest::newRow("http on another loopback") << "http://127.0.0.2:8080/api" << true;
        QTest::newRow("http on localhost") << "http://localhost:8080/api" << true;
        // An IPv6 address in a URL stands in brackets, so the host has to be recognised as ::1
        // with the port kept apart.
        QTest::newRow("http on ::1") << "http://[::1]:8080/api" << true;
        QTest::newRow("http elsewhere") << "http://quiz.example.org/api" << false;
        QTest::newRow("http on a private address") << "http://192.168.1.5/api" << false;
        // The host must be compared as a whole; a test of its beginning alone would let this one
        // through.
        QTest::newRow("host that only starts like localhost") << "http://localhost.example.org/api" << false;
        QTest::newRow("other scheme") << "ftp://quiz.example.org/api" << false;
        QTest::newRow("relative") << "/api" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("with a query") << "https://quiz.example.org/api?x=1" << false;
    }

    void baseUrlRule()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        // checkApiBaseUrl returns the reason for a refusal, so an empty text means the address is
        // accepted.
        QCOMPARE(AppConfig::checkApiBaseUrl(url).isEmpty(), accepted);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("errorPart");
        // A valid address, so that the rows using it get past the address check and fail on the
        // setting they are about.
        const QString url = "https://quiz.example.org/api";
        QTest::newRow("plain http elsewhere") << QStringList{"--api-base-url", "http://quiz.example.org/api",
                                                            "--public-api-token", token}
                                              << "must use HTTPS";
        QTest::newRow("no token") << QStringList{"--api-base-url", url} << "publicApiToken";
        // In an HTTP header, a line break would end the value and start another header line, so
        // such a token is refused as a whole.
        QTest::newRow("token with a line break")
            << QStringList{"--api-base-url", url, "--public-api-token", "abc\r\nX-Evil: 1"} << "publicApiToken";
        // A file named by --config must exist. A missing default file is no error in itself; it
        // only leaves its settings unset.
        QTest::newRow("missing settings file") << QStringList{"--config", "/nonexistent/o.ini"} << "does not exist";
        QTest::newRow("unreadable CA") << QStringList{"--api-base-url", url, "--public-api-token", token,
                                                      "--ca-certificate", "/nonexistent/ca.pem"}
                                       << "CA certificate";
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "frobnicate";
    }

    void refusals()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, errorPart);
        const AppConfig::Result result =
            AppConfig::load(QStringList{"orvanta-teacher"} + options, QProcessEnvironment(), dir.path(), noSystemFile());
        QVERIFY(!result.config);
        QVERIFY2(result.error.contains(errorPart), qPrintable(result.error));
    }

    void masking_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("secret");
        QTest::newRow("bearer header") << "Authorization: Bearer abcDEF123456" << "abcDEF123456";
        QTest::newRow("bearer in a map") << "{\"Authorization\": \"Bearer tok_9f8e\"}" << "tok_9f8e";
        // The password contains an escaped quote, so the JSON string goes on after it. The row
        // looks for the part in front of that quote.
        QTest::newRow("password in a body") << "{\"email\":\"a@b.c\",\"password\":\"s3cr\\\"et!\"}" << "s3cr";
        QTest::newRow("spaced password key") << "{\"password\" : \"hunter2\"}" << "hunter2";
        // Only the part after the bar is looked for, because a mask that stopped at the bar would
        // leave exactly that behind.
        QTest::newRow("access token in an answer") << "{\"access_token\":\"12|XyZ\",\"teacher\":{}}" << "XyZ";
        QTest::newRow("token in a query") << "GET /x?token=abcd1234&y=2" << "abcd1234";
        QTest::newRow("camel-case key") << "{\"accessToken\":\"tok-camel\"}" << "tok-camel";
        QTest::newRow("api_token") << "{\"api_token\": \"tok-api\"}" << "tok-api";
        QTest::newRow("new_password") << "{\"new_password\":\"pw-new\"}" << "pw-new";
        QTest::newRow("key in capitals") << "{\"PASSWORD\":\"pw-caps\"}" << "pw-caps";
        QTest::newRow("client_secret") << "{\"client_secret\":\"sec-1\"}" << "sec-1";
        QTest::newRow("single-quoted JSON") << "{'password': 'pw-single'}" << "pw-single";
        // Numbers carry no quotes in JSON, so masking cannot rely on a closing quote to find the
        // end of the value.
        QTest::newRow("number as a token") << "{\"token\": 918273645}" << "918273645";
        // A comma with no space after it still belongs to the value: all of abc,def-after-comma
        // has to go. maskingKeepsOrdinaryText holds the opposite case, where a comma and a space
        // end it.
        QTest::newRow("bearer value after a comma") << "Authorization: Bearer abc,def-after-comma" << "def-after-comma";
        QTest::newRow("bearer in a header list")
            << "{Accept: application/json, Authorization: Bearer tok-list}" << "tok-list";
        QTest::newRow("secret key in a query") << "POST /x?api_token=q-tok" << "q-tok";
        QTest::newRow("reset password in a form") << "email=a@b.c&new_password=pw-form" << "pw-form";
        // The teacher's own address and number, in the login's body and every teacher record.
        QTest::newRow("e-mail in a body") << "{\"email\":\"asha@school.test\",\"password\":\"***\"}"
                                          << "asha@school.test";
        // In a query the @ arrives percent-encoded as %40, so the value must be recognised by its
        // key and not by looking like an address.
        QTest::newRow("e-mail in a form") << "POST /x?email=asha%40school.test&y=1" << "asha%40school.test";
        QTest::newRow("phone as text") << "{\"teacher\":{\"phone_number\":\"9876501234\"}}" << "9876501234";
        QTest::newRow("phone as a number") << "{\"phone_number\": 9814012345, \"id\": 3}" << "9814012345";
        QTest::newRow("mobile, single-quoted") << "{'mobile': '98140 12345'}" << "98140 12345";
        QTest::newRow("contact e_mail") << "{\"contact_e_mail\":\"office@school.test\"}" << "office@school.test";
    }

    void masking()
    {
        QFETCH(QString, line);
        QFETCH(QString, secret);
        const QString masked = maskSecrets(line);
        // The secret must be gone, and the *** checked next shows that a mark was left in its
        // place.
        QVERIFY2(!masked.contains(secret), qPrintable(masked));
        QVERIFY(masked.contains("***"));
    }

    void maskingKeepsOrdinaryText()
    {
        const QString line = "{\"id\":12,\"full_name\":\"Asha Rani\",\"status\":\"approved\"}";
        QCOMPARE(maskSecrets(line), line);
        // The token t1 goes but the header after it stays: masking ends at the comma and space, so
        // Connection: keep-alive is still readable in the log.
        QCOMPARE(maskSecrets("{Accept: application/json, Authorization: Bearer t1, Connection: keep-alive}"),
                 "{Accept: application/json, Authorization: Bearer ***, Connection: keep-alive}");
    }

    // The handler masks to the very end: a line written as the process exits is masked too.
    void maskingLastsUntilExit()
    {
        // Keeps a run that has the variable set from starting yet another child.
        if (LineAtExit::wanted())
            return; // the child run itself
        QProcess child;
        // Unlike the cases above, this one starts from the real environment, since the child is a
        // real process that may need it to find its libraries.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVANTA_LINE_AT_EXIT", "1");
        child.setProcessEnvironment(env);
        // The child is this same executable, told to run one short case. What is tested comes
        // after that case, when its static objects are destroyed.
        child.start(QCoreApplication::applicationFilePath(), {"maskingKeepsOrdinaryText"});
        // False if the child could not be started or is still running after 30 seconds.
        QVERIFY(child.waitForFinished(30000));
        const QString err = QString::fromUtf8(child.readAllStandardError());
        // This must hold before the next check means anything: empty output would contain no
        // secret either.
        QVERIFY2(err.contains("at exit: Authorization: Bearer ***"), qPrintable(err));
        QVERIFY2(!err.contains("exit-secret"), qPrintable(err));
        // Qt prints this warning when a match is tried on an invalid pattern, which would mean
        // that the masking patterns were no longer usable at exit.
        QVERIFY2(!err.contains("invalid QRegularExpression"), qPrintable(err));
    }
};

// Provides a main with a QCoreApplication and no GUI, so the tests need no display, and
// applicationFilePath can find the executable to start as the child.
QTEST_GUILESS_MAIN(TestAppConfig)
#include "test_app_config.moc"

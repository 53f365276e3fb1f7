/*
 * Builds one set of settings from three layers and refuses to hand it out until it has been
 * checked. A single table, settings(), drives the work: settingOptions() declares the command-line
 * options from it, and load() walks it to copy texts into an AppConfig, layer over layer. load()
 * then checks the address, token, certificate and limits in turn, converts the limits from text to
 * numbers, and returns a configuration, an error text or a help text. An accepted configuration
 * takes effect when setCurrent() stores it in the process-wide object that current() reads.
 */
#include "app/app_config.h"

#include "services/question_draft_store.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QUrl>

namespace {

// One row of the settings table: the three names a setting can be given under, its help texts, and
// the member that receives its value. Values stay text at this stage, and load() does the parsing
// once all layers are in.
struct Setting
{
    QString key;     // INI key
    QString env;     // environment variable
    QString option;  // command-line option
    QString valueName;
    QString description;
    // A pointer to member lets one loop write any setting as config.*s.field. It fits QString
    // members only, so numbers such as transferTimeoutMs are worked out from their texts at the
    // end of load().
    QString AppConfig::*field;
};

// A new row gives a setting its INI key, its variable, its option and its help line at once. A
// setting with a range or a format also needs its own check in load(), since the table carries no
// rules.
const QList<Setting> &settings()
{
    // Built at the first call, so it does not depend on the order in which global objects are
    // initialised. The row order is also the order of the options in the help.
    static const QList<Setting> list = {
        {"apiBaseUrl", "ORVANTA_API_BASE_URL", "api-base-url", "url",
         "The server address: HTTPS, ending in /api.", &AppConfig::apiBaseUrl},
        {"publicApiToken", "ORVANTA_PUBLIC_API_TOKEN", "public-api-token", "token",
         "The application's bearer token (ASCII letters and digits).", &AppConfig::publicApiToken},
        {"loginEmailHint", "ORVANTA_LOGIN_EMAIL_HINT", "login-email-hint", "text",
         "The example address in the login screen's empty e-mail field.", &AppConfig::loginEmailHint},
        {"devCreditUrl", "ORVANTA_DEV_CREDIT_URL", "dev-credit-url", "url",
         "The page the sidebar's developer credit opens.", &AppConfig::devCreditUrl},
        {"caCertificate", "ORVANTA_CA_CERTIFICATE", "ca-certificate", "file",
         "A CA certificate (PEM) to trust besides the system's.", &AppConfig::caCertificate},
        {"transferTimeout", "ORVANTA_TRANSFER_TIMEOUT", "transfer-timeout", "seconds",
         "Seconds without a byte from the server before a request fails (1 to 3600, default 30).",
         &AppConfig::transferTimeout},
        {"requestTimeout", "ORVANTA_REQUEST_TIMEOUT", "request-timeout", "seconds",
         "Seconds a whole request may take, however slowly the answer comes (1 to 3600, default 120).",
         &AppConfig::requestTimeout},
        {"maxAnswerSize", "ORVANTA_MAX_ANSWER_SIZE", "max-answer-size", "MiB",
         "The largest answer accepted from the server, in MiB (1 to 4096, default 32).",
         &AppConfig::maxAnswerSize},
        {"maxBatchSize", "ORVANTA_MAX_BATCH_SIZE", "max-batch-size", "questions",
         "The most questions one submission may hold: the server's limit (10 to 10000, default 100).",
         &AppConfig::maxBatchSize},
    };
    return list;
}

// Used for the file beside the program; the system file's whole path is compiled in separately.
// helpEpilogue() spells this name out in its text, so the two have to change together.
const QString kSettingsFileName = QStringLiteral("orvanta-teacher.ini");

// What --help says after the options: where settings come from and what else the environment sets.
QString helpEpilogue(const QString &settingsFile, const QString &besideProgram, const QString &systemFile)
{
    // An empty besideProgram means that load() will not look beside the program, so the help
    // leaves that step out.
    const QString order =
        besideProgram.isEmpty()
            ? QStringLiteral("  The --config file, else %1, where the school's IT sets\n"
                             "  the server address for every user of the computer.\n")
                  .arg(systemFile)
            : QStringLiteral("  The first of: the --config file; ../etc/orvanta-teacher.ini beside the program\n"
                             "  (%1) when present; %2, where the\n"
                             "  school's IT sets the server address for every user of the computer.\n")
                  .arg(besideProgram, systemFile);
    QString text;
    text += QStringLiteral("\nEach setting is read from the settings file ([General] section), then from its\n"
                           "environment variable, then from its option; the later one wins.\n");
    // Names the file load() picked for this very command line, --config included, and says when it
    // is missing. Someone whose settings seem to be ignored can see here which path was used.
    text += QStringLiteral("\nSettings file: %1%2\n")
                .arg(settingsFile, QFileInfo::exists(settingsFile) ? QString() : QStringLiteral(" (not present)"));
    text += order;
    text += QStringLiteral("\nOther environment variables:\n"
                           "  ORVANTA_ASSETS_DIR       The folder of the program's fonts and images (default:\n"
                           "                           assets/ beside the program, else ../share/orvanta-teacher/).\n"
                           "  ORVANTA_SELF_TEST_LOGIN  e-mail:password the self-test signs in with.\n"
                           "  QT_LOGGING_RULES         Diagnostic lines, e.g. \"orvanta.*.debug=true\".\n");
    text += QStringLiteral("\nWithout the window:\n"
                           "  orvanta-teacher export paper|results (--quiz ID ... | --all) --out DIR\n"
                           "                           Writes question papers or results workbooks and ends;\n"
                           "                           orvanta-teacher export --help tells more.\n");
    return text;
}

// The single writable instance behind current() and setCurrent(). Until setCurrent() has run it
// holds the defaults of AppConfig, with an empty server address and token.
AppConfig &currentConfig()
{
    static AppConfig config;
    return config;
}

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isPlainToken(const QString &token)
{
    for (const QChar c : token) {
        // The range test is needed beside isLetterOrNumber(), which also accepts letters and
        // digits outside ASCII, such as "é".
        if (c.unicode() > 127 || !c.isLetterOrNumber()) {
            return false;
        }
    }
    return !token.isEmpty();
}

// A whole number from 1 to max, or none.
std::optional<qint64> positiveNumber(const QString &text, qint64 max)
{
    bool ok = false;
    // Spaces around the number are accepted, but the rest must be a whole decimal number: " 30 "
    // gives 30, while "30s", "1.5" and an empty text leave ok false.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value >= 1 && value <= max ? std::optional(value) : std::nullopt;
}

} // namespace

// Returns the message to show, or an empty text when the address may be used. load() calls it
// after removing trailing slashes.
QString AppConfig::checkApiBaseUrl(const QString &url)
{
    // Strict mode makes a malformed address invalid. The default tolerant mode would repair some
    // mistakes silently, and the program would then use an address other than the one written.
    const QUrl parsed(url, QUrl::StrictMode);
    if (url.isEmpty()) {
        return QStringLiteral("No server address is configured (apiBaseUrl).");
    }
    // An address without a scheme, such as "server/api", parses as a relative URL and is refused
    // here, before the scheme is looked at.
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty() || parsed.hasQuery() ||
        parsed.hasFragment()) {
        return QStringLiteral("The server address \"%1\" is not a valid absolute URL (apiBaseUrl).").arg(url);
    }
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return {};
    }
    if (scheme == QLatin1String("http") && isLoopback(parsed.host())) {
        return {};
    }
    return QStringLiteral("The server address \"%1\" must use HTTPS; plain HTTP is allowed only on this "
                          "computer (localhost).")
        .arg(url);
}

QString AppConfig::systemSettingsFile()
{
    return QStringLiteral(ORVANTA_SYSTEM_SETTINGS_FILE);
}

bool AppConfig::installsForSystem()
{
    return ORVANTA_SETTINGS_IN_SYSTEM_FOLDER;
}

// Both load() and parseExportCommand() declare these options, so a row added to the table is
// accepted by the window's command line and by the export command alike.
QList<QCommandLineOption> AppConfig::settingOptions()
{
    QList<QCommandLineOption> options{
        {QStringLiteral("config"), QStringLiteral("The settings file (INI) to read instead of the installation's."),
         QStringLiteral("file")},
        {QStringLiteral("self-test"), QStringLiteral("Load the whole interface offscreen and exit; 0 when nothing "
                                                     "was logged as a warning or error.")},
    };
    for (const Setting &s : settings()) {
        options.append({s.option, QStringLiteral("%1 Setting %2, environment %3.").arg(s.description, s.key, s.env),
                        s.valueName});
    }
    return options;
}

// Stops at the first problem. The result carries one of three things: a configuration, an error,
// or a help text that the caller prints before ending.
AppConfig::Result AppConfig::load(const QStringList &arguments, const QProcessEnvironment &environment,
                                  const QString &applicationDir, const QString &systemFile, bool systemPrefix)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Orvanta Teacher: the teacher's desktop client of the Orvanta "
                                                    "quiz platform."));
    // Not addHelpOption(): its --help-all would promise Qt's own options, which this parser refuses.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help and exits."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions(settingOptions());
    // parse() reports a bad command line through errorText(). process() would print the message
    // and end the program itself, and it needs an application object.
    if (!parser.parse(arguments)) {
        return {std::nullopt, parser.errorText()};
    }

    // --config, else the file beside the program (a build folder, a prefix of its own), else the
    // system's. A program installed where the settings live in the system's folder (/usr: /etc)
    // reads only that one: /usr/etc is no place for them.
    const bool installedForSystem =
        systemPrefix && QFileInfo(QDir(applicationDir).filePath(QStringLiteral("../share/orvanta-teacher"))).isDir();
    // cleanPath() resolves the ".." in the text: for a program in /opt/teacher/bin this gives
    // /opt/teacher/etc/orvanta-teacher.ini.
    const QString besideProgram =
        installedForSystem ? QString()
                           : QDir::cleanPath(QDir(applicationDir).filePath(QStringLiteral("../etc/") + kSettingsFileName));
    const bool configGiven = parser.isSet(QStringLiteral("config"));
    // A --config path is taken even when no such file exists, so that the check further down can
    // report it instead of another file being read silently.
    const QString iniPath = configGiven                        ? parser.value(QStringLiteral("config"))
                            : !besideProgram.isEmpty() && QFileInfo::exists(besideProgram) ? besideProgram
                                                               : systemFile;

    // Answered after the settings file is chosen, because the epilogue names it, and before any
    // setting is checked, so that --help works on a computer with no server configured.
    if (parser.isSet(help)) {
        // The parser names the program by the application object, which does not exist yet.
        QString text = parser.helpText();
        // Replaces the first line of the parser's text and keeps everything from its line break
        // on.
        text = QStringLiteral("Usage: orvanta-teacher [options]") + text.mid(text.indexOf(u'\n'));
        return {std::nullopt, {}, text + helpEpilogue(iniPath, besideProgram, systemFile)};
    }
    if (parser.isSet(version)) {
        return {std::nullopt, {}, QStringLiteral("orvanta-teacher %1\n").arg(QStringLiteral(ORVANTA_VERSION))};
    }

    AppConfig config;
    config.selfTest = parser.isSet(QStringLiteral("self-test"));

    if (configGiven && !QFileInfo::exists(iniPath)) {
        return {std::nullopt, QStringLiteral("The settings file \"%1\" does not exist.").arg(iniPath)};
    }
    // A missing default file is no error: the environment and the options may supply all that is
    // needed.
    const bool iniExists = QFileInfo::exists(iniPath);
    if (iniExists) {
        QSettings ini(iniPath, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError) {
            return {std::nullopt, QStringLiteral("The settings file \"%1\" cannot be read.").arg(iniPath)};
        }
        for (const Setting &s : settings()) {
            // A key absent from the file yields an empty text, which the checks below treat as not
            // set.
            config.*s.field = ini.value(s.key).toString();
        }
    }
    for (const Setting &s : settings()) {
        // Tests for presence, not for content: a variable that is set but empty clears the file's
        // value. An empty ORVANTA_CA_CERTIFICATE, for example, switches off the certificate named
        // in the file.
        if (environment.contains(s.env)) {
            config.*s.field = environment.value(s.env);
        }
        // Comes after the environment so that the option wins. When an option is repeated, value()
        // returns the last one given.
        if (parser.isSet(s.option)) {
            config.*s.field = parser.value(s.option);
        }
    }

    // Whoever starts a program that has no server learns where it looked.
    const QString lookedIn =
        iniExists ? QStringLiteral("the settings file \"%1\" does not set it").arg(iniPath)
                  : QStringLiteral("there is no settings file \"%1\"").arg(iniPath);
    if (config.apiBaseUrl.isEmpty()) {
        return {std::nullopt, QStringLiteral("No server address is configured (apiBaseUrl): %1, and neither "
                                             "ORVANTA_API_BASE_URL nor --api-base-url is given.")
                                  .arg(lookedIn)};
    }
    // Makes ".../api/" and ".../api" the same stored address, which also matters to the drafts
    // that setCurrent() files under it. A text of slashes alone shrinks to nothing, and
    // checkApiBaseUrl() then reports it as missing.
    while (config.apiBaseUrl.endsWith(QLatin1Char('/'))) {
        config.apiBaseUrl.chop(1);
    }
    if (const QString problem = checkApiBaseUrl(config.apiBaseUrl); !problem.isEmpty()) {
        return {std::nullopt, problem};
    }
    if (config.publicApiToken.isEmpty()) {
        return {std::nullopt, QStringLiteral("The application token (publicApiToken) is missing: %1, and neither "
                                             "ORVANTA_PUBLIC_API_TOKEN nor --public-api-token is given.")
                                  .arg(lookedIn)};
    }
    if (!isPlainToken(config.publicApiToken)) {
        return {std::nullopt, QStringLiteral("The application token (publicApiToken) is missing or holds "
                                             "characters other than ASCII letters and digits.")};
    }
    if (!config.caCertificate.isEmpty()) {
        // The list comes back empty for a missing file as well as for one without a PEM
        // certificate. Stopping here names the cause at once, rather than leaving it to a failed
        // connection later.
        config.extraCaCertificates = QSslCertificate::fromPath(config.caCertificate, QSsl::Pem);
        if (config.extraCaCertificates.isEmpty()) {
            return {std::nullopt, QStringLiteral("The CA certificate \"%1\" cannot be read as PEM.")
                                      .arg(config.caCertificate)};
        }
    }
    // An empty text keeps the default from the struct, 30,000 ms; the other limits work the same
    // way.
    if (!config.transferTimeout.isEmpty()) {
        const auto seconds = positiveNumber(config.transferTimeout, 3600);
        if (!seconds) {
            return {std::nullopt, QStringLiteral("The request time limit (transferTimeout) must be a whole "
                                                 "number of seconds from 1 to 3600.")};
        }
        // The largest value, 3600 seconds, gives 3,600,000 ms, which fits an int.
        config.transferTimeoutMs = int(*seconds * 1000);
    }
    if (!config.requestTimeout.isEmpty()) {
        const auto seconds = positiveNumber(config.requestTimeout, 3600);
        if (!seconds) {
            return {std::nullopt, QStringLiteral("The time limit of a whole request (requestTimeout) must be a "
                                                 "whole number of seconds from 1 to 3600.")};
        }
        config.requestTimeoutMs = int(*seconds * 1000);
    }
    if (!config.maxAnswerSize.isEmpty()) {
        const auto mebibytes = positiveNumber(config.maxAnswerSize, 4096);
        if (!mebibytes) {
            return {std::nullopt, QStringLiteral("The answer size limit (maxAnswerSize) must be a whole "
                                                 "number of MiB from 1 to 4096.")};
        }
        // Needs 64 bits: 4096 MiB is 4,294,967,296 bytes, more than a 32-bit integer holds. The
        // product is computed as qint64 because the parsed value already is one.
        config.maxAnswerBytes = *mebibytes * 1024 * 1024;
    }
    if (!config.maxBatchSize.isEmpty()) {
        // Below the ten a submission needs, nothing could ever be sent.
        const auto questions = positiveNumber(config.maxBatchSize, 10000);
        // positiveNumber() starts at 1, so the lower bound is tested here: "9" parses but is
        // refused, "10" passes.
        if (!questions || *questions < 10) {
            return {std::nullopt, QStringLiteral("The batch limit (maxBatchSize) must be a whole number of "
                                                 "questions from 10 to 10000.")};
        }
        config.maxBatchQuestions = int(*questions);
    }
    return {config, {}};
}

// Returns a reference to the live object, so a later setCurrent() shows through references that
// are already held.
const AppConfig &AppConfig::current()
{
    return currentConfig();
}

// Has to run before ApplicationRoot creates its server connection or its questions controller:
// both take their values from current() once, at their creation.
void AppConfig::setCurrent(const AppConfig &config)
{
    currentConfig() = config;
    // Drafts are kept per server.
    QuestionDraftStore::setDefaultServer(config.apiBaseUrl);
}

#include "app/app_config.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QUrl>

namespace {

struct Setting
{
    QString key;     // INI key
    QString env;     // environment variable
    QString option;  // command-line option
    QString AppConfig::*field;
};

const QList<Setting> &settings()
{
    static const QList<Setting> list = {
        {"apiBaseUrl", "ORVANTA_API_BASE_URL", "api-base-url", &AppConfig::apiBaseUrl},
        {"publicApiToken", "ORVANTA_PUBLIC_API_TOKEN", "public-api-token", &AppConfig::publicApiToken},
        {"loginEmailHint", "ORVANTA_LOGIN_EMAIL_HINT", "login-email-hint", &AppConfig::loginEmailHint},
        {"devCreditUrl", "ORVANTA_DEV_CREDIT_URL", "dev-credit-url", &AppConfig::devCreditUrl},
        {"caCertificate", "ORVANTA_CA_CERTIFICATE", "ca-certificate", &AppConfig::caCertificate},
        {"transferTimeout", "ORVANTA_TRANSFER_TIMEOUT", "transfer-timeout", &AppConfig::transferTimeout},
        {"maxAnswerSize", "ORVANTA_MAX_ANSWER_SIZE", "max-answer-size", &AppConfig::maxAnswerSize},
    };
    return list;
}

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
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value >= 1 && value <= max ? std::optional(value) : std::nullopt;
}

} // namespace

QString AppConfig::checkApiBaseUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (url.isEmpty()) {
        return QStringLiteral("No server address is configured (apiBaseUrl).");
    }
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

AppConfig::Result AppConfig::load(const QStringList &arguments, const QProcessEnvironment &environment,
                                  const QString &applicationDir)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Orvanta Teacher"));
    const QCommandLineOption help = parser.addHelpOption();
    parser.addOption({QStringLiteral("config"), QStringLiteral("Installation settings file (INI)."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("self-test"),
                      QStringLiteral("Load the whole interface offscreen and exit; 0 when nothing was logged "
                                     "as a warning or error.")});
    for (const Setting &s : settings()) {
        parser.addOption({s.option, QStringLiteral("Overrides %1.").arg(s.key), QStringLiteral("value")});
    }
    if (!parser.parse(arguments)) {
        return {std::nullopt, parser.errorText()};
    }
    if (parser.isSet(help)) {
        return {std::nullopt, {}, parser.helpText()};
    }

    AppConfig config;
    config.selfTest = parser.isSet(QStringLiteral("self-test"));

    const QString iniPath = parser.isSet(QStringLiteral("config"))
                                ? parser.value(QStringLiteral("config"))
                                : QDir(applicationDir).filePath(QStringLiteral("../etc/orvanta-teacher.ini"));
    if (parser.isSet(QStringLiteral("config")) && !QFileInfo::exists(iniPath)) {
        return {std::nullopt, QStringLiteral("The settings file \"%1\" does not exist.").arg(iniPath)};
    }
    if (QFileInfo::exists(iniPath)) {
        QSettings ini(iniPath, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError) {
            return {std::nullopt, QStringLiteral("The settings file \"%1\" cannot be read.").arg(iniPath)};
        }
        for (const Setting &s : settings()) {
            config.*s.field = ini.value(s.key).toString();
        }
    }
    for (const Setting &s : settings()) {
        if (environment.contains(s.env)) {
            config.*s.field = environment.value(s.env);
        }
        if (parser.isSet(s.option)) {
            config.*s.field = parser.value(s.option);
        }
    }

    while (config.apiBaseUrl.endsWith(QLatin1Char('/'))) {
        config.apiBaseUrl.chop(1);
    }
    if (const QString problem = checkApiBaseUrl(config.apiBaseUrl); !problem.isEmpty()) {
        return {std::nullopt, problem};
    }
    if (!isPlainToken(config.publicApiToken)) {
        return {std::nullopt, QStringLiteral("The application token (publicApiToken) is missing or holds "
                                             "characters other than ASCII letters and digits.")};
    }
    if (!config.caCertificate.isEmpty()) {
        config.extraCaCertificates = QSslCertificate::fromPath(config.caCertificate, QSsl::Pem);
        if (config.extraCaCertificates.isEmpty()) {
            return {std::nullopt, QStringLiteral("The CA certificate \"%1\" cannot be read as PEM.")
                                      .arg(config.caCertificate)};
        }
    }
    if (!config.transferTimeout.isEmpty()) {
        const auto seconds = positiveNumber(config.transferTimeout, 3600);
        if (!seconds) {
            return {std::nullopt, QStringLiteral("The request time limit (transferTimeout) must be a whole "
                                                 "number of seconds from 1 to 3600.")};
        }
        config.transferTimeoutMs = int(*seconds * 1000);
    }
    if (!config.maxAnswerSize.isEmpty()) {
        const auto mebibytes = positiveNumber(config.maxAnswerSize, 4096);
        if (!mebibytes) {
            return {std::nullopt, QStringLiteral("The answer size limit (maxAnswerSize) must be a whole "
                                                 "number of MiB from 1 to 4096.")};
        }
        config.maxAnswerBytes = *mebibytes * 1024 * 1024;
    }
    return {config, {}};
}

const AppConfig &AppConfig::current()
{
    return currentConfig();
}

void AppConfig::setCurrent(const AppConfig &config)
{
    currentConfig() = config;
}

#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include <optional>

// The installation's settings. Read from an INI file, overridden by the environment,
// overridden by command-line options.
struct AppConfig
{
    QString apiBaseUrl;
    QString publicApiToken;
    QString loginEmailHint;
    QString devCreditUrl;
    QString caCertificate;              // optional PEM file trusted in addition to the system's CAs
    QList<QSslCertificate> extraCaCertificates;
    QString transferTimeout;            // seconds without a byte before a request fails; "" = 30
    QString requestTimeout;             // seconds a whole request may take; "" = 120
    QString maxAnswerSize;              // MiB an answer may have; "" = 32
    QString maxBatchSize;               // questions one submission may hold (the server's limit); "" = 100
    int transferTimeoutMs = 30'000;
    int requestTimeoutMs = 120'000;
    qint64 maxAnswerBytes = 32LL * 1024 * 1024;
    int maxBatchQuestions = 100;
    bool selfTest = false;

    // arguments as in main's argv. The settings file is --config, else <applicationDir>/../etc/
    // orvanta-teacher.ini when present (a build folder, a self-contained prefix), else systemFile.
    // systemPrefix: the installation keeps its settings in the system's folder (a /usr install, whose
    // systemFile is /etc/…); a program installed there (../share/orvanta-teacher beside it) then
    // reads systemFile only.
    struct Result;
    static Result load(const QStringList &arguments, const QProcessEnvironment &environment,
                       const QString &applicationDir, const QString &systemFile = systemSettingsFile(),
                       bool systemPrefix = installsForSystem());

    // The command line's options for the settings (--config, --api-base-url, …, --self-test), without
    // help and version; the export command's parser takes them too and hands them on.
    static QList<QCommandLineOption> settingOptions();

    // The system's settings file compiled in: <sysconfdir>/orvanta-teacher.ini, /etc/… for a /usr install.
    static QString systemSettingsFile();
    // Whether this build's prefix keeps its settings in the system's folder (compiled in).
    static bool installsForSystem();

    // Empty when the base address may be used: HTTPS anywhere, plain HTTP only on loopback.
    static QString checkApiBaseUrl(const QString &url);

    // The settings in force; set once at start-up (tests set their own).
    static const AppConfig &current();
    static void setCurrent(const AppConfig &config);
};

struct AppConfig::Result
{
    std::optional<AppConfig> config;
    QString error;                      // for the person starting the program
    QString help;                       // the answer to --help or --version: printed, and the program ends
};

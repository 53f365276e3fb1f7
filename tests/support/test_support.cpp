/*
 * Gives the client tests their shared plumbing: log capture, a preference store private to the
 * process, a demo server, and API clients that talk to it. startClientAgainstDemoServer runs the
 * steps in order of need: stores first, then the server, whose address and token go into the
 * current AppConfig, then a client built from that configuration. Configuration, stores and log
 * buffer are process-wide, so starting another server redirects the clients made after it. The
 * other helpers read state back for checks or wait on a condition.
 */
#include "test_support.h"

#include "app/app_config.h"
#include "app/application_root.h"
#include "services/api_client.h"
#include "services/auth_storage.h"
#include "services/notification_service.h"
#include "services/preference_store.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/statvfs.h>

#include <algorithm>

namespace {

// Guards capturedLines, since Qt calls a message handler on whichever thread logs.
QMutex logMutex;
QStringList capturedLines;
QtMessageHandler previousHandler = nullptr;
int captureDepth = 0;

void captureHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        // Held for the append alone: the previous handler runs unlocked, so a message logged from
        // inside it cannot deadlock here.
        QMutexLocker lock(&logMutex);
        capturedLines << message;
    }
    if (previousHandler) {
        previousHandler(type, context, message);
    }
}

} // namespace

LogCapture::LogCapture()
{
    // Captures may nest, and the outermost one installs the handler. They share one buffer, so the
    // clear() below also empties what an outer capture had gathered.
    if (captureDepth++ == 0) {
        previousHandler = qInstallMessageHandler(captureHandler);
        // The program's diagnostic lines are debug-level and off by default.
        QLoggingCategory::setFilterRules(QStringLiteral("orvanta.*.debug=true"));
    }
    clear();
}

LogCapture::~LogCapture()
{
    if (--captureDepth == 0) {
        qInstallMessageHandler(previousHandler);
        QLoggingCategory::setFilterRules(QString());
    }
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&logMutex);
    return capturedLines;
}

bool LogCapture::contains(const QString &text) const
{
    // Searches a copy taken under the lock, so logging threads are not held up by the scan.
    const QStringList all = lines();
    return std::any_of(all.cbegin(), all.cend(), [&](const QString &line) { return line.contains(text); });
}

void LogCapture::clear()
{
    QMutexLocker lock(&logMutex);
    capturedLines.clear();
}

void useCleanPreferenceStore()
{
    QStandardPaths::setTestModeEnabled(true);
    // One folder per test process: CTest runs tests side by side, and a shared file would let one
    // test's clearing wipe another's session.
    static QTemporaryDir folder;
    // QSettings::setPath affects only settings objects created later, so the path must be set
    // before the store is first opened.
    if (!PreferenceStore::isOpen()) {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    }
    QSettings &settings = PreferenceStore::settings();
    settings.clear();
    settings.sync();
}

void configureClientFor(const demo::DemoServer &server)
{
    AppConfig config = AppConfig::current();
    config.apiBaseUrl = QString::fromStdString(server.baseUrl());
    config.publicApiToken = QString::fromStdString(server.publicApiToken());
    AppConfig::setCurrent(config);
}

std::unique_ptr<demo::DemoServer> startDemoServer(demo::ServerOptions options)
{
    if (options.fixturesDir.empty()) {
        options.fixturesDir = qEnvironmentVariable("ORVANTA_FIXTURES_DIR").toStdString();
    }
    auto server = std::make_unique<demo::DemoServer>(std::move(options));
    if (!server->start()) {
        // qFatal ends the process, so callers get back a server that has started.
        qFatal("demo server did not start: %s", server->lastError().c_str());
    }
    configureClientFor(*server);
    return server;
}

void startClientAgainstDemoServer(std::unique_ptr<demo::DemoServer> &server, std::unique_ptr<ApiClient> &api)
{
    useCleanPreferenceStore();
    StorageAuth::init(std::make_unique<MemoryCredentialStore>());
    server = startDemoServer();
    api = makeApiClient();
}

std::unique_ptr<ApiClient> makeApiClient(const QString &baseUrl, const QList<QSslCertificate> &extraCa)
{
    ApiClient::Options options = ApplicationRoot::apiOptions(AppConfig::current());
    if (!baseUrl.isEmpty()) {
        // Replaces the address alone; the credentials still come from the current configuration.
        options.baseUrl = baseUrl;
    }
    options.extraCaCertificates = extraCa;
    return std::make_unique<ApiClient>(std::move(options));
}

ApiHeaders currentHeaders(AuthMode mode)
{
    return createApiHeaders(ApplicationRoot::apiOptions(AppConfig::current()).credentials, mode);
}

void signInDemoTeacher(demo::DemoServer &server)
{
    StorageAuth::setTeacherAuthToken(QString::fromStdString(server.issueTeacherToken("demo.teacher@orvanta.test")));
}

NotificationService &testNotifier()
{
    // Built at the first call and never deleted, so the reference stays valid for the whole
    // process.
    static NotificationService *service = [] {
        auto *made = new NotificationService;
        made->attachOverlay();
        return made;
    }();
    return *service;
}

QStringList shownNotifications(NotificationService &service)
{
    QStringList shown;
    NotificationModel *model = service.notifications();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row);
        shown << model->data(index, NotificationModel::TitleRole).toString() + QStringLiteral(" | ") +
                     model->data(index, NotificationModel::MessageRole).toString();
    }
    return shown;
}

std::string envelope(const nlohmann::json &data)
{
    return nlohmann::json{{"success", true}, {"data", data}}.dump();
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

bool fillDisk(const QString &folder, qint64 free)
{
    struct statvfs disk{};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0) {
        return false;
    }
    const qint64 available = qint64(disk.f_bavail) * qint64(disk.f_bsize);
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    // With 10 MiB available and 4 MiB to stay free, 6 MiB are written. If less than free is
    // available already, the size is 0 and an empty filler is left.
    const qint64 size = std::max<qint64>(0, available - free);
    // Without the flush, bytes still in QFile's buffer would count as written before the disk had
    // taken them.
    return filler.write(QByteArray(size, 'x')) == size && filler.flush();
}

bool waitUntil(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 15000);
}

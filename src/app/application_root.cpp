/*
 * Creates the application's shared objects on demand and wires them together. Each getter makes
 * its object at the first call, with the root as parent, and returns the same pointer afterwards.
 * Getters call one another for what their object needs, so asking for the theme also creates the
 * accessibility settings and the preferences. The configuration must be in force before the first
 * lookup, because the server connection and the questions controller copy values from it when they
 * are made.
 */
#include "app/application_root.h"

#include "app/app_config.h"
#include "app/asset_locator.h"
#include "app/quick_accessibility.h"
#include "app/tinted_image_provider.h"
#include "app_theme.h"
#include "controllers/questions_controller.h"
#include "controllers/section_keys.h"
#include "controllers/topics_controller.h"
#include "services/accessibility_settings_service.h"
#include "services/auth_service.h"
#include "services/auth_storage.h"
#include "services/notification_service.h"

#include <QQmlEngine>

ApplicationRoot &ApplicationRoot::instance()
{
    static ApplicationRoot root;
    return root;
}

// Also used by the export command, which replaces the session token's source with its own.
ApiClient::Options ApplicationRoot::apiOptions(const AppConfig &config)
{
    ApiClient::Options options;
    options.baseUrl = config.apiBaseUrl;
    // The session token is passed as a function because signing in or out changes it while the
    // client lives. The application token is fixed for the run and is passed as a value.
    options.credentials = {config.publicApiToken, [] { return StorageAuth::getTeacherAuthToken(); }};
    options.extraCaCertificates = config.extraCaCertificates;
    options.transferTimeoutMs = config.transferTimeoutMs;
    options.requestTimeoutMs = config.requestTimeoutMs;
    options.maxAnswerBytes = config.maxAnswerBytes;
    return options;
}

ApiClient *ApplicationRoot::api()
{
    if (!api_) {
        api_ = new ApiClient(apiOptions(AppConfig::current()), this);
    }
    return api_;
}

Preferences *ApplicationRoot::preferences()
{
    if (!preferences_) {
        preferences_ = new Preferences(this);
    }
    return preferences_;
}

Session *ApplicationRoot::session()
{
    if (!session_) {
        session_ = new Session(this);
    }
    return session_;
}

AuthService *ApplicationRoot::authService()
{
    if (!authService_) {
        authService_ = new AuthService(api(), session(), this);
    }
    return authService_;
}

TopicsController *ApplicationRoot::topicsController()
{
    if (!topicsController_) {
        topicsController_ = new TopicsController(api(), this);
    }
    return topicsController_;
}

// The notifier, session and batch limit are set once, inside the creation branch, before a caller
// can see the controller.
QuestionsController *ApplicationRoot::questionsController()
{
    if (!questionsController_) {
        questionsController_ = new QuestionsController(api(), this);
        questionsController_->setNotifier(notifications());
        questionsController_->setSession(session());
        questionsController_->setMaxBatchSize(AppConfig::current().maxBatchQuestions);
    }
    return questionsController_;
}

AccessibilitySettingsService *ApplicationRoot::accessibility()
{
    if (!accessibility_) {
        accessibility_ = new AccessibilitySettingsService(preferences(), this);
    }
    return accessibility_;
}

NotificationService *ApplicationRoot::notifications()
{
    if (!notifications_) {
        notifications_ = new NotificationService(this);
    }
    return notifications_;
}

AppTheme *ApplicationRoot::theme()
{
    if (!theme_) {
        theme_ = new AppTheme(*accessibility(), this);
    }
    return theme_;
}

AssetLocator *ApplicationRoot::assets()
{
    if (!assets_) {
        assets_ = new AssetLocator(this);
    }
    return assets_;
}

SectionKeys *ApplicationRoot::sections()
{
    if (!sections_) {
        sections_ = new SectionKeys(this);
    }
    return sections_;
}

QString ApplicationRoot::loginEmailHint() const
{
    return AppConfig::current().loginEmailHint;
}

QString ApplicationRoot::devCreditUrl() const
{
    return AppConfig::current().devCreditUrl;
}

void ApplicationRoot::prepareEngine(QQmlEngine &engine)
{
    installQuickAccessibility();
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine takes ownership of an image provider, so each engine gets a new one.
    engine.addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
}

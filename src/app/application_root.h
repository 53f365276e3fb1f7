#pragma once

#include "services/api_client.h"
#include "services/preferences.h"
#include "services/session.h"

#include <QObject>

class AccessibilitySettingsService;
class AppConfig;
class AppTheme;
class AssetLocator;
class AuthService;
class NotificationService;
class SectionKeys;
class TopicsController;
class QuestionsController;
class QQmlEngine;

// Owns every application-wide object: each is created at its first lookup and lives until exit,
// across every rebuild of the interface. QML finds each by its type (app/qml_singletons.h); the
// objects it makes get their collaborators (the server connection, the notifier, the accessibility
// settings) from here, never from a static instance.
class ApplicationRoot : public QObject
{
    Q_OBJECT
    // What screens hand to the controllers they create (QML: App.api, App.loginEmailHint, ...).
    Q_PROPERTY(ApiClient *api READ api CONSTANT)
    Q_PROPERTY(Preferences *preferences READ preferences CONSTANT)
    Q_PROPERTY(Session *session READ session CONSTANT)
    Q_PROPERTY(QString loginEmailHint READ loginEmailHint CONSTANT)
    Q_PROPERTY(QString devCreditUrl READ devCreditUrl CONSTANT)
public:
    static ApplicationRoot &instance();

    ApiClient *api();
    // The teacher's preferences (the preference file) and session (the session store).
    Preferences *preferences();
    Session *session();
    AuthService *authService();
    AccessibilitySettingsService *accessibility();
    TopicsController *topicsController();
    QuestionsController *questionsController();
    NotificationService *notifications();
    AppTheme *theme();
    AssetLocator *assets();
    SectionKeys *sections();
    QString loginEmailHint() const;
    QString devCreditUrl() const;

    // The server connection's settings: the configured address, limits and CA, the application
    // token, and the session token read from the session store at every request.
    static ApiClient::Options apiOptions(const AppConfig &config);

    // What every engine that shows the interface needs: the module's import path and the
    // image providers.
    static void prepareEngine(QQmlEngine &engine);

private:
    ApplicationRoot() = default;

    ApiClient *api_ = nullptr;
    Preferences *preferences_ = nullptr;
    Session *session_ = nullptr;
    AuthService *authService_ = nullptr;
    TopicsController *topicsController_ = nullptr;
    QuestionsController *questionsController_ = nullptr;
    AccessibilitySettingsService *accessibility_ = nullptr;
    NotificationService *notifications_ = nullptr;
    AppTheme *theme_ = nullptr;
    AssetLocator *assets_ = nullptr;
    SectionKeys *sections_ = nullptr;
};

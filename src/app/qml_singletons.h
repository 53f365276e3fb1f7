/*
 * Hands C++ objects to QML through small wrapper structs that hold registration macros and, for
 * singletons, a create function. When an engine first needs such a singleton it calls create,
 * which fetches the object from ApplicationRoot::instance(), marks it as owned by C++ and returns
 * it. The last three wrappers have no create: they make a type known to QML for objects passed
 * around there, and refuse to construct one.
 */
#pragma once

// How QML finds the application-wide objects: each by its type, as the instance the application
// root owns (never one QML would create or delete). The objects themselves know nothing of QML's
// registration or of the root.

#include "app/application_root.h"
#include "app/asset_locator.h"
#include "app_theme.h"
#include "controllers/questions_controller.h"
#include "controllers/section_keys.h"
#include "controllers/topics_controller.h"
#include "services/accessibility_settings_service.h"
#include "services/auth_service.h"
#include "services/notification_service.h"

#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace QmlSingleton {
// T is deduced from the argument, so each create returns its own type without a cast.
template <typename T> T *expose(T *object)
{
    // Without this the engine takes ownership of what create returns and would delete it at its
    // own shutdown, while the root still holds it.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}
} // namespace QmlSingleton

struct AuthServiceSingleton
{
    Q_GADGET
    QML_FOREIGN(AuthService)
    QML_NAMED_ELEMENT(AuthService)
    QML_SINGLETON
public:
    // The static signature is the one the engine looks for in a singleton's wrapper; neither
    // engine argument is needed, since the object comes from the root.
    static AuthService *create(QQmlEngine *, QJSEngine *)
    {
        return QmlSingleton::expose(ApplicationRoot::instance().authService());
    }
};

struct AccessibilitySettingsServiceSingleton
{
    Q_GADGET
    QML_FOREIGN(AccessibilitySettingsService)
    QML_NAMED_ELEMENT(AccessibilitySettingsService)
    QML_SINGLETON
public:
    static AccessibilitySettingsService *create(QQmlEngine *, QJSEngine *)
    {
        return QmlSingleton::expose(ApplicationRoot::instance().accessibility());
    }
};

struct TopicsControllerSingleton
{
    Q_GADGET
    QML_FOREIGN(TopicsController)
    QML_NAMED_ELEMENT(TopicsController)
    QML_SINGLETON
public:
    static TopicsController *create(QQmlEngine *, QJSEngine *)
    {
        return QmlSingleton::expose(ApplicationRoot::instance().topicsController());
    }
};

struct QuestionsControllerSingleton
{
    Q_GADGET
    QML_FOREIGN(QuestionsController)
    QML_NAMED_ELEMENT(QuestionsController)
    QML_SINGLETON
public:
    static QuestionsController *create(QQmlEngine *, QJSEngine *)
    {
        return QmlSingleton::expose(ApplicationRoot::instance().questionsController());
    }
};

struct NotificationServiceSingleton
{
    Q_GADGET
    QML_FOREIGN(NotificationService)
    QML_NAMED_ELEMENT(NotificationService)
    QML_SINGLETON
public:
    static NotificationService *create(QQmlEngine *, QJSEngine *)
    {
        return QmlSingleton::expose(ApplicationRoot::instance().notifications());
    }
};

struct AppThemeSingleton
{
    Q_GADGET
    QML_FOREIGN(AppTheme)
    QML_NAMED_ELEMENT(AppTheme)
    QML_SINGLETON
public:
    static AppTheme *create(QQmlEngine *, QJSEngine *) { return QmlSingleton::expose(ApplicationRoot::instance().theme()); }
};

// The QML name differs from the C++ one: QML writes Assets and gets the AssetLocator.
struct AssetsSingleton
{
    Q_GADGET
    QML_FOREIGN(AssetLocator)
    QML_NAMED_ELEMENT(Assets)
    QML_SINGLETON
public:
    static AssetLocator *create(QQmlEngine *, QJSEngine *)
    {
        return QmlSingleton::expose(ApplicationRoot::instance().assets());
    }
};

struct SectionsSingleton
{
    Q_GADGET
    QML_FOREIGN(SectionKeys)
    QML_NAMED_ELEMENT(Sections)
    QML_SINGLETON
public:
    static SectionKeys *create(QQmlEngine *, QJSEngine *)
    {
        return QmlSingleton::expose(ApplicationRoot::instance().sections());
    }
};

// The root itself is exposed by address, because instance() is used as an object here and not as a
// pointer.
struct AppSingleton
{
    Q_GADGET
    QML_FOREIGN(ApplicationRoot)
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
public:
    static ApplicationRoot *create(QQmlEngine *, QJSEngine *) { return QmlSingleton::expose(&ApplicationRoot::instance()); }
};

// The server connection is handed from App to the controllers; QML never makes one.
struct ApiClientForeign
{
    // QML can name the type, as for a property, but an attempt to create one fails with this
    // message.
    Q_GADGET
    QML_FOREIGN(ApiClient)
    QML_NAMED_ELEMENT(ApiClient)
    QML_UNCREATABLE("The application root owns the server connection")
};

// The teacher's preferences and session, handed from App to the controllers that read them.
struct PreferencesForeign
{
    Q_GADGET
    QML_FOREIGN(Preferences)
    QML_NAMED_ELEMENT(Preferences)
    QML_UNCREATABLE("The application root owns the preferences")
};

struct SessionForeign
{
    Q_GADGET
    QML_FOREIGN(Session)
    QML_NAMED_ELEMENT(Session)
    QML_UNCREATABLE("The application root owns the session")
};

/*
 * Sets one environment variable, and leaves it alone when a theme is already set, even an empty
 * one, or no session bus address is present.
 */
#include "app/platform_theme.h"

#include <QByteArray>
#include <QtGlobal>

void preferPortalDialogs()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return;
    }
    // No desktop behind these platforms: nothing to ask.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal")) {
        return;
    }
    qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
}

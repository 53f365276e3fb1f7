/*
 * Gives the running application its compiled-in id as desktop file name and the logo as its window
 * icon.
 */
#include "app/desktop_identity.h"

#include "utils/assets.h"

#include <QGuiApplication>
#include <QIcon>

namespace DesktopIdentity {

QString desktopFileName()
{
    return QStringLiteral(ORVANTA_APP_ID);
}

void apply()
{
    QGuiApplication::setDesktopFileName(desktopFileName());
    QGuiApplication::setWindowIcon(QIcon(Assets::path(QStringLiteral("logo.png"))));
}

} // namespace DesktopIdentity

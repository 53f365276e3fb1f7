/*
 * Gives QML the logo's path, as Assets::path() resolves it.
 */
#include "app/asset_locator.h"

#include "utils/assets.h"

QString AssetLocator::logoPath() const
{
    return Assets::path(QStringLiteral("logo.png"));
}

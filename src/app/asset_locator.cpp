#include "app/asset_locator.h"

#include "app/assets.h"

QString AssetLocator::logoPath() const
{
    return Assets::path(QStringLiteral("logo.png"));
}

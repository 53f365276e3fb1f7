#include "app/tinted_image_provider.h"

#include "utils/assets.h"

#include <QColor>
#include <QPainter>
#include <QUrlQuery>

QImage TintedImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QString name = id.section(QLatin1Char('?'), 0, 0);
    const QUrlQuery query(id.section(QLatin1Char('?'), 1));
    // Only plain file names inside the assets folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1String(".."))) {
        return {};
    }
    QImage image(Assets::path(name));
    if (image.isNull()) {
        return {};
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (requestedSize.isValid() && !requestedSize.isEmpty()) {
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    const QColor color(query.queryItemValue(QStringLiteral("color"), QUrl::FullyDecoded));
    if (color.isValid()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    if (size) {
        *size = image.size();
    }
    return image;
}

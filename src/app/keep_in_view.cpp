#include "app/keep_in_view.h"

#include <algorithm>

void KeepInView::setTarget(QQuickItem *target)
{
    if (target == target_) {
        return;
    }
    disconnect(connection_);
    target_ = target;
    if (target) {
        connection_ = connect(target, &QQuickItem::activeFocusChanged, this, [this](bool focused) {
            if (focused && target_) {
                reveal(target_, margin_);
            }
        });
    }
    Q_EMIT targetChanged();
}

void KeepInView::reveal(QQuickItem *item, qreal margin)
{
    // The nearest first: a list inside a scrolling page shows the item, then the page shows it too.
    for (QQuickItem *view = item->parentItem(); view; view = view->parentItem()) {
        // Flickable's own class is private; its properties are public.
        if (!view->inherits("QQuickFlickable")) {
            continue;
        }
        auto *content = view->property("contentItem").value<QQuickItem *>();
        if (!content) {
            continue;
        }
        const qreal top = item->mapToItem(content, QPointF()).y() - margin;
        const qreal bottom = top + item->height() + 2 * margin;
        qreal contentY = view->property("contentY").toReal();
        if (bottom > contentY + view->height()) {
            contentY = bottom - view->height();
        }
        contentY = std::min(contentY, top);
        // The Flickable's own margins are part of its scrolling range.
        const qreal lowest = view->property("originY").toReal() - view->property("topMargin").toReal();
        const qreal highest =
            std::max(lowest, view->property("originY").toReal() + view->property("contentHeight").toReal() +
                                 view->property("bottomMargin").toReal() - view->height());
        view->setProperty("contentY", std::clamp(contentY, lowest, highest));
    }
}

#include "app/quick_accessibility.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QMetaProperty>
#include <QQuickWindow>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickaccessibleattached_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace {

const char *const kSecretProperty = "secretText";
const char *const kSecretNameProperty = "secretName";
const char *const kExpandedProperty = "accessibleExpanded";

// Tells assistive technology when an item's `accessibleExpanded` changes: Qt Quick 6.4's
// `Accessible` has no expanded state, and a screen reader learns of a change only by an event.
class ExpandedWatcher : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void changed()
    {
        QAccessible::State changed;
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent event(parent(), changed);
        QAccessible::updateAccessibility(&event);
    }
};

void watchExpanded(QQuickItem *item)
{
    const QMetaObject *meta = item->metaObject();
    const int index = meta->indexOfProperty(kExpandedProperty);
    if (index < 0 || !meta->property(index).hasNotifySignal() || item->findChild<ExpandedWatcher *>()) {
        return;
    }
    auto *watcher = new ExpandedWatcher(item);
    QObject::connect(item, meta->property(index).notifySignal(), watcher,
                     watcher->metaObject()->method(watcher->metaObject()->indexOfSlot("changed()")));
}

// A control a screen reader speaks as one thing: its name says it all, so the texts and shapes it
// is drawn with are not nodes of their own (a button would otherwise be read twice).
bool isLeafControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ComboBox:
        return true;
    default:
        return false;
    }
}

bool isText(QAccessible::Role role)
{
    return role == QAccessible::StaticText || role == QAccessible::Heading;
}

// The Popup or Dialog an item draws, for the popup's own item. QML cannot attach `Accessible` to a
// popup (not an item), so a popup says its role, name and description in plain properties.
const QObject *popupOf(const QQuickItem *item)
{
    return qstrcmp(item->metaObject()->className(), "QQuickPopupItem") == 0 ? item->parent() : nullptr;
}

QVariant popupProperty(const QQuickItem *item, const char *name)
{
    const QObject *popup = popupOf(item);
    return popup ? popup->property(name) : QVariant();
}

// The modal popup on top of the window, if one is open: what lies behind it cannot be reached.
QQuickItem *topModalPopup(const QQuickItem *item)
{
    const QQuickWindow *window = item->window();
    if (!window) {
        return nullptr;
    }
    QQuickItem *top = nullptr;
    const QList<QQuickItem *> layers = window->contentItem()->childItems();
    for (const QQuickItem *layer : layers) {
        if (qstrcmp(layer->metaObject()->className(), "QQuickOverlay") != 0) {
            continue;
        }
        for (QQuickItem *popupItem : layer->childItems()) {
            const QObject *popup = popupItem->parent();
            if (popupItem->isVisible() && popup && popup->property("modal").toBool()
                && qstrcmp(popupItem->metaObject()->className(), "QQuickPopupItem") == 0
                && (!top || popupItem->z() >= top->z())) {
                top = popupItem;
            }
        }
    }
    return top;
}

// Out of sight: scrolled out of a clipping view, or behind a modal popup.
bool outOfSight(const QQuickItem *item)
{
    if (const QQuickItem *popup = topModalPopup(item); popup && popup != item && !popup->isAncestorOf(item)) {
        return true;
    }
    const QRectF shape = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (p->clip() && !p->mapRectToScene(QRectF(0, 0, p->width(), p->height())).intersects(shape)) {
            return true;
        }
    }
    return false;
}

// Qt Quick marks every text "focusable" so that a reader may land on it; reported over AT-SPI that
// tells a screen reader a label takes the keyboard, which it does not.
bool takesKeyboardFocus(QQuickItem *item)
{
    if (item->activeFocusOnTab()) {
        return true;
    }
    const QVariant policy = item->property("focusPolicy");
    return policy.isValid() && (policy.toInt() & Qt::TabFocus);
}

// Whether an item is a secret is read on every call: the interface may be asked for before the
// property's binding has run.
class QuickItemAccessible : public QAccessibleQuickItem
{
public:
    explicit QuickItemAccessible(QQuickItem *item)
        : QAccessibleQuickItem(item)
    {
        watchExpanded(item);
    }

    // The role given in QML: Qt Quick 6.4 answers a control's own role (a button is a push button
    // whatever `Accessible.role` says).
    QAccessible::Role role() const override
    {
        if (const QVariant popupRole = popupProperty(item(), "accessibleRole"); popupRole.isValid()) {
            return QAccessible::Role(popupRole.toInt());
        }
        if (const QQuickAccessibleAttached *attached = QQuickAccessibleAttached::attachedProperties(item());
            attached && attached->role() != QAccessible::NoRole) {
            return attached->role();
        }
        return QAccessibleQuickItem::role();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleQuickItem::state();
        state.passwordEdit = state.passwordEdit || secret();
        state.disabled = state.disabled || !item()->isEnabled();
        const QAccessible::Role role = this->role();
        if (isText(role) || role == QAccessible::ScrollBar || role == QAccessible::Graphic) {
            state.focusable = takesKeyboardFocus(item());
        }
        if (const QVariant expanded = item()->property(kExpandedProperty); expanded.isValid()) {
            state.expandable = true;
            state.expanded = expanded.toBool();
            state.collapsed = !expanded.toBool();
        }
        if (const QObject *popup = popupOf(item())) {
            state.modal = popup->property("modal").toBool();
        }
        if (!state.invisible && outOfSight(item())) {
            state.offscreen = true;
        }
        return state;
    }

    // Qt's AT-SPI bridge offers an object's place on screen only if it has one when a client first
    // asks, and the client keeps that answer: an item first met hidden (an error line, a list row
    // kept for reuse) would never get a place. So a hidden item answers where it would be.
    QRect rect() const override
    {
        const QRect shown = QAccessibleQuickItem::rect();
        const QQuickItem *target = item();
        if (!shown.isEmpty() || !target->window()) {
            return shown;
        }
        const QPoint topLeft = target->window()->mapToGlobal(target->mapToScene(QPointF(0, 0)).toPoint());
        return QRect(topLeft, QSize(qMax(1, qRound(target->width())), qMax(1, qRound(target->height()))));
    }

    int childCount() const override { return int(shownChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QQuickItem *> children = shownChildren();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index))
                                                      : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *iface) const override
    {
        return iface ? int(shownChildren().indexOf(qobject_cast<QQuickItem *>(iface->object()))) : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        return isLeafControl(role()) ? nullptr : QAccessibleQuickItem::childAt(x, y);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (secret()) {
            // Qt Quick's attached name of a password field is empty once assistive technology is
            // active; the field's own name is no secret.
            if (kind == QAccessible::Name) {
                return item()->property(kSecretNameProperty).toString();
            }
            if (kind == QAccessible::Value) {
                return masked();
            }
        }
        if (kind == QAccessible::Description || kind == QAccessible::Name) {
            if (const QString given =
                    popupProperty(item(), kind == QAccessible::Name ? "accessibleName" : "accessibleDescription").toString();
                !given.isEmpty()) {
                return given;
            }
        }
        return QAccessibleQuickItem::text(kind);
    }

    QString text(int startOffset, int endOffset) const override
    {
        if (!secret()) {
            return QAccessibleQuickItem::text(startOffset, endOffset);
        }
        const QString all = masked();
        startOffset = qBound(0, startOffset, int(all.size()));
        endOffset = qBound(startOffset, endOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }

    // A secret has no words or lines to tell apart: every unit is the whole of it.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        return secret() ? whole(startOffset, endOffset)
                        : QAccessibleQuickItem::textBeforeOffset(offset, boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        return secret() ? whole(startOffset, endOffset)
                        : QAccessibleQuickItem::textAfterOffset(offset, boundary, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        return secret() ? whole(startOffset, endOffset)
                        : QAccessibleQuickItem::textAtOffset(offset, boundary, startOffset, endOffset);
    }

    // Qt Quick 6.4 asks a slider for the range properties of Qt Quick Controls 1; a Controls 2
    // slider or spin box has `from` and `to` (either way round).
    QVariant minimumValue() const override { return rangeEnd(QAccessibleQuickItem::minimumValue(), false); }
    QVariant maximumValue() const override { return rangeEnd(QAccessibleQuickItem::maximumValue(), true); }

    int characterCount() const override { return int(item()->property("text").toString().size()); }

private:
    QVariant rangeEnd(const QVariant &asked, bool upper) const
    {
        const QVariant from = item()->property("from");
        const QVariant to = item()->property("to");
        if (asked.isValid() || !from.isValid() || !to.isValid()) {
            return asked;
        }
        return upper ? qMax(from.toDouble(), to.toDouble()) : qMin(from.toDouble(), to.toDouble());
    }

    // A leaf control shows no children; a text shows no texts inside it (its name holds their
    // words) but keeps anything else, such as a link.
    QList<QQuickItem *> shownChildren() const
    {
        const QAccessible::Role role = this->role();
        if (isLeafControl(role)) {
            return {};
        }
        QList<QQuickItem *> children = childItems();
        if (isText(role)) {
            children.removeIf([](QQuickItem *child) {
                const QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(child);
                return !iface || isText(iface->role()) || iface->role() == QAccessible::Graphic;
            });
        }
        return children;
    }

    bool secret() const
    {
        return item()->metaObject()->indexOfProperty(kSecretProperty) >= 0 && item()->property(kSecretProperty).toBool();
    }
    QString masked() const { return QString(characterCount(), QChar(0x2022)); }

    QString whole(int *startOffset, int *endOffset) const
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return masked();
    }
};

// As Qt Quick's own factory: only items that take part in accessibility get an interface.
QAccessibleInterface *quickItemFactory(const QString &, QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item || !QQuickItemPrivate::get(item)->isAccessible) {
        return nullptr;
    }
    return new QuickItemAccessible(item);
}

} // namespace

void installQuickAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(quickItemFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

#include "quick_accessibility.moc"

#include "app/quick_accessibility.h"

#include <QQuickItem>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace {

const char *const kSecretProperty = "secretText";

// Whether an item is a secret is read on every call: the interface may be asked for before the
// property's binding has run.
class QuickItemAccessible : public QAccessibleQuickItem
{
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleQuickItem::state();
        state.passwordEdit = state.passwordEdit || secret();
        state.disabled = state.disabled || !item()->isEnabled();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value && secret() ? masked() : QAccessibleQuickItem::text(kind);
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

    int characterCount() const override { return int(item()->property("text").toString().size()); }

private:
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

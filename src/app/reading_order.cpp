#include "app/reading_order.h"

#include <QKeyEvent>
#include <QQuickWindow>

#include <algorithm>

namespace {

// Qt Quick's PositionMode of an item view: the row wholly in sight, moving as little as it can.
constexpr int kContain = 4;

bool isInside(const QQuickItem *item, const QQuickItem *ancestor)
{
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (p == ancestor) {
            return true;
        }
    }
    return false;
}

// The first (last) control of row that Tab reaches, or none.
QQuickItem *endControl(QQuickItem *row, bool first)
{
    QQuickItem *found = nullptr;
    QQuickItem *next = row->nextItemInFocusChain(true);
    // A row holds a handful of controls; the bound keeps a broken chain from looping.
    for (int steps = 0; next && next != row && isInside(next, row) && steps < 1000; ++steps) {
        found = next;
        if (first) {
            break;
        }
        next = next->nextItemInFocusChain(true);
    }
    return found;
}

} // namespace

void ReadingOrder::setView(QQuickItem *view)
{
    if (view == view_) {
        return;
    }
    disconnect(childrenConnection_);
    disconnect(windowConnection_);
    if (window_) {
        window_->removeEventFilter(this);
    }
    view_ = view;
    container_ = view ? view->property("contentItem").value<QQuickItem *>() : nullptr;
    if (container_) {
        childrenConnection_ = connect(container_, &QQuickItem::childrenChanged, this, &ReadingOrder::watchRows);
        watchRows();
    }
    if (view) {
        // The window sees a key before the focused control, which would move the focus itself.
        auto follow = [this](QQuickWindow *window) {
            if (window_) {
                window_->removeEventFilter(this);
            }
            window_ = window;
            if (window) {
                window->installEventFilter(this);
            }
        };
        windowConnection_ = connect(view, &QQuickItem::windowChanged, this, follow);
        follow(view->window());
    }
    Q_EMIT viewChanged();
}

void ReadingOrder::watchRows()
{
    if (!container_) {
        return;
    }
    const QList<QQuickItem *> rows = container_->childItems();
    for (QQuickItem *row : rows) {
        // A row moves when rows above it come or go; a reused row changes place and shows again.
        connect(row, &QQuickItem::yChanged, this, &ReadingOrder::schedule, Qt::UniqueConnection);
        connect(row, &QQuickItem::xChanged, this, &ReadingOrder::schedule, Qt::UniqueConnection);
        connect(row, &QQuickItem::visibleChanged, this, &ReadingOrder::schedule, Qt::UniqueConnection);
    }
    schedule();
}

void ReadingOrder::schedule()
{
    // Once for all the rows that move in one change of the list.
    if (scheduled_) {
        return;
    }
    scheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            scheduled_ = false;
            if (container_) {
                restack(container_);
            }
        },
        Qt::QueuedConnection);
}

void ReadingOrder::restack(QQuickItem *container)
{
    QList<QQuickItem *> rows = container->childItems();
    std::stable_sort(rows.begin(), rows.end(), [](const QQuickItem *a, const QQuickItem *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (qsizetype i = 1; i < rows.size(); ++i) {
        rows[i]->stackAfter(rows[i - 1]);
    }
}

bool ReadingOrder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || watched != window_ || !view_ || !view_->isVisible()) {
        return false;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        return false;
    }
    bool forward = true;
    if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
        forward = false;
    } else if (key->key() != Qt::Key_Tab) {
        return false;
    }
    QQuickItem *focus = qobject_cast<QQuickWindow *>(window_)->activeFocusItem();
    QQuickItem *row = focus ? rowOf(focus) : nullptr;
    if (!row) {
        return false;
    }
    QQuickItem *next = focus->nextItemInFocusChain(forward);
    if (next && next != focus && rowOf(next) == row) {
        return false;
    }
    return leaveRow(row, forward);
}

QQuickItem *ReadingOrder::rowOf(QQuickItem *item) const
{
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        if (p->parentItem() == container_) {
            return p;
        }
    }
    return nullptr;
}

bool ReadingOrder::leaveRow(QQuickItem *row, bool forward)
{
    int index = -1;
    QMetaObject::invokeMethod(view_, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, row->x() + 1),
                              Q_ARG(qreal, row->y() + 1));
    const int count = view_->property("count").toInt();
    if (index < 0) {
        return false;
    }
    // A row with nothing to focus is passed over.
    for (int target = forward ? index + 1 : index - 1; target >= 0 && target < count; target += forward ? 1 : -1) {
        QMetaObject::invokeMethod(view_, "positionViewAtIndex", Q_ARG(int, target), Q_ARG(int, kContain));
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(view_, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, target));
        if (!item) {
            return false;
        }
        if (QQuickItem *control = endControl(item, forward)) {
            control->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

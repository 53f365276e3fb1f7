#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Keeps Tab in the order a view's rows are read, top to bottom, however rows came and went. Qt
// Quick's focus chain follows the order of an item's children, and a ListView adds a row's item
// where it made or reused it, not where the row stands; nor has it made the rows out of sight.
// So the rows are restacked in the order they are drawn, and Tab (Shift+Tab) from a row's last
// (first) control goes to the first (last) control of the next (previous) row, made for it if
// need be.
class ReadingOrder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A ListView or GridView.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)

public:
    using QObject::QObject;

    QQuickItem *view() const { return view_; }
    void setView(QQuickItem *view);

    // Restacks the children of container by their place: top to bottom, then left to right.
    static void restack(QQuickItem *container);

Q_SIGNALS:
    void viewChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchRows();
    void schedule();
    // The row (a child of the view's content) holding item, or none.
    QQuickItem *rowOf(QQuickItem *item) const;
    // Moves the focus out of row to the neighbouring row in the model; false past either end.
    bool leaveRow(QQuickItem *row, bool forward);

    QPointer<QQuickItem> view_;
    QPointer<QQuickItem> container_;
    QPointer<QObject> window_;
    QMetaObject::Connection childrenConnection_;
    QMetaObject::Connection windowConnection_;
    bool scheduled_ = false;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Keeps `target` in sight: when it takes the keyboard focus, each enclosing Flickable, the nearest
// first, scrolls to show it whole, so a control reached with Tab is never left out of its panel.
class KeepInView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    // Room left between the control and the edge, enough for its focus ring.
    Q_PROPERTY(qreal margin MEMBER margin_ NOTIFY marginChanged)

public:
    using QObject::QObject;

    QQuickItem *target() const { return target_; }
    void setTarget(QQuickItem *target);

    // Scrolls each Flickable around item, the nearest first, so that item with margin to spare is
    // inside it.
    static void reveal(QQuickItem *item, qreal margin);

Q_SIGNALS:
    void targetChanged();
    void marginChanged();

private:
    QPointer<QQuickItem> target_;
    QMetaObject::Connection connection_;
    qreal margin_ = 8;
};

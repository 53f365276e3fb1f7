#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Whether the teacher's last press was a key or a pointer, watched over the whole application from
// its start. A screen that gives the focus to a control after a step (a section opened, a page
// closed) asks for the reason here, so the focus ring draws only when that step came from the
// keyboard.
class InputModality : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // True after a key press, false after a mouse, touch or tablet press (and before any input).
    static bool keyboard();
    // Qt.TabFocusReason after a key press (the ring draws), Qt.OtherFocusReason otherwise.
    Q_INVOKABLE int focusReason() const;
};

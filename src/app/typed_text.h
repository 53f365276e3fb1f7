#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QQuickTextDocument>

// A text field's content exactly as typed. Qt Quick's `text` of a plain-text field turns a
// no-break space (U+00A0) into a plain space; this keeps it, and gives every line break, Enter's
// (a paragraph) or Shift+Enter's (a line separator), as "\n", as `text` does.
class TypedText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString of(QQuickTextDocument *document);
};

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What a screen shows of its controller: one state instead of several flags worked out in QML.
namespace ViewState {
Q_NAMESPACE
QML_NAMED_ELEMENT(ViewState)

enum State {
    Loading, // the first load (or a reload) is running
    Error,   // the last load failed; errorMessage says why
    Empty,   // loaded, nothing to show
    Content, // loaded, something to show
};
Q_ENUM_NS(State)
} // namespace ViewState

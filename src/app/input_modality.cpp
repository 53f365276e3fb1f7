#include "app/input_modality.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

bool lastPressWasKey = false;

// Reads every event the application receives and keeps only what kind of press came last.
class PressWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        // A key bound to a shortcut (Escape closing a popup) arrives as the shortcut alone.
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
            lastPressWasKey = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            lastPressWasKey = false;
            break;
        default:
            break;
        }
        return false;
    }
};

// Installed as the application object is made, so the very first press is seen.
void installPressWatcher()
{
    QCoreApplication::instance()->installEventFilter(new PressWatcher(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installPressWatcher)

bool InputModality::keyboard()
{
    return lastPressWasKey;
}

int InputModality::focusReason() const
{
    return keyboard() ? Qt::TabFocusReason : Qt::OtherFocusReason;
}

// The meta-object lives in this file, so the startup function above is linked in with the type.
#include "moc_input_modality.cpp"

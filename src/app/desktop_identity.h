#pragma once

#include <QString>

// How the desktop recognises the program's window: the desktop file name links the window to the
// program's entry (Wayland's app id), and the window icon shows in the title bar and task bar.
namespace DesktopIdentity {

// The reverse-DNS id naming the desktop entry, the icon and the AppStream component.
QString desktopFileName();

// Sets the running application's desktop file name and window icon (the logo from the assets).
void apply();

} // namespace DesktopIdentity

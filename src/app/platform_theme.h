#pragma once

// Asks for the desktop's own file and folder choosers (through xdg-desktop-portal) where a
// desktop session can offer them and no platform theme was chosen. Call before the application
// object exists; Qt Quick's own dialogs stay the fallback wherever the portal does not answer.
void preferPortalDialogs();

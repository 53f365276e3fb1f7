#pragma once

// Installs, once, the accessibility factory for Qt Quick items. It keeps Qt Quick's own interface
// and adds what Qt 6.4's leaves out:
// - a disabled item is reported disabled;
// - while an input's QML property `secretText` is true, it reports itself as a password field and
//   gives out bullets, one per character, whether its text is drawn hidden or shown (Qt Quick's
//   interface hands out the plain text).
void installQuickAccessibility();

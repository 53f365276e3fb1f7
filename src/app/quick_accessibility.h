#pragma once

// Installs, once, the accessibility factory for Qt Quick items. It keeps Qt Quick's own interface
// and adds what Qt 6.4's leaves out:
// - a disabled item is reported disabled;
// - while an input's QML property `secretText` is true, it reports itself as a password field and
//   gives out bullets, one per character, whether its text is drawn hidden or shown (Qt Quick's
//   interface hands out the plain text), named by its QML property `secretName` (Qt Quick's
//   attached name of a password field reads empty while assistive technology is active);
// - an item with a QML property `accessibleExpanded` is expandable, expanded or collapsed, and
//   tells assistive technology when that changes;
// - a popup's own item takes the QML properties `accessibleRole`, `accessibleName` and
//   `accessibleDescription` of its Popup or Dialog (QML cannot attach `Accessible` to a popup),
//   and is modal when the popup is;
// - an item scrolled out of a clipping view, or behind an open modal popup, is not showing;
// - a text or scroll bar is focusable only where the keyboard can reach it;
// - a button-like control has no children (its name says it all) and a text no texts inside it.
void installQuickAccessibility();

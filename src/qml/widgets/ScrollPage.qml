import QtQuick
import QtQuick.Controls.Basic
import Orvanta

// A page that scrolls where its content is taller than it: by wheel and drag, and by Page Up/Down,
// Home, End and the arrows when the control in focus has no use for them (a key it leaves reaches
// the page). Its scroll bar shows only when there is something to scroll.
Flickable {
    id: page

    // Scrolls for one of those keys: a page, to an end, or a step; false for any other key.
    function scrollByKey(key) {
        const step = key === Qt.Key_PageDown ? height * 0.9 : key === Qt.Key_PageUp ? -height * 0.9
                   : key === Qt.Key_Down ? 48 : key === Qt.Key_Up ? -48
                   : key === Qt.Key_End ? contentHeight : key === Qt.Key_Home ? -contentHeight : 0
        if (step === 0)
            return false
        contentY = Math.max(0, Math.min(contentHeight - height, contentY + step))
        return true
    }

    clip: true
    contentWidth: width
    boundsBehavior: Flickable.StopAtBounds
    Keys.onPressed: (event) => { event.accepted = page.scrollByKey(event.key) }

    ScrollBar.vertical: ScrollBar {
        policy: page.contentHeight > page.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }
}

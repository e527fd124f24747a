import QtQuick
import Quorvel

// The purchase centre's window (PurchaseCenterWindowController): titled "购买VIP", at least
// 1040 × 680, always light, the page filling it.
Window {
    id: root

    required property PurchaseCenterPage page
    required property PurchaseCenterWindowController controller

    WindowTitle.key: "购买VIP"
    width: 1200
    height: 820
    minimumWidth: 1040
    minimumHeight: 680
    color: Colors.surface
    onClosing: root.controller.windowWillClose()

    PurchaseCenterView {
        anchors.fill: parent
        page: root.page
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The PDF document of the preview, every page one under the other, fitted to the view's width.
// Only the pages in view are drawn.
ListView {
    id: root

    property QtObject document
    property int pageCount: 0

    clip: true
    spacing: 10
    topMargin: 10
    bottomMargin: 10
    boundsBehavior: Flickable.StopAtBounds
    activeFocusOnTab: true
    Accessible.role: Accessible.Document
    Accessible.name: qsTr("PDF 预览")
    model: root.pageCount
    // Pages are sized once the view has its width: start at the first one.
    onWidthChanged: if (contentY <= originY + topMargin) positionViewAtBeginning()
    ScrollBar.vertical: ScrollBar {
        policy: ScrollBar.AsNeeded
    }
    // Page Down and Page Up scroll the document by nearly a view's height, as a document view
    // does (the arrows step from page to page).
    Keys.onPressed: event => {
        if (event.key !== Qt.Key_PageDown && event.key !== Qt.Key_PageUp)
            return
        const step = root.height * 0.9 * (event.key === Qt.Key_PageDown ? 1 : -1)
        const top = root.originY - root.topMargin
        const bottom = root.originY + root.contentHeight + root.bottomMargin - root.height
        root.contentY = Math.max(top, Math.min(root.contentY + step, Math.max(top, bottom)))
        event.accepted = true
    }
    // The keyboard's mark round the view, held outside the pages so it does not scroll with them.
    readonly property FocusFrame focusFrame: FocusFrame {
        parent: root
        z: 1
    }
    // Qt 6.4's qmllint reads the ids of this file inside a delegate with required properties as
    // unqualified; they resolve, and the screen tests fail on any that does not.
    // qmllint disable unqualified
    delegate: PdfPageItem {
        required property int index

        objectName: "previewPdfPage"
        x: 10
        width: Math.max(root.width - 20, 1)
        height: width * aspect
        document: root.document
        page: index
    }
    // qmllint enable unqualified
}

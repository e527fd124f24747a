import QtQuick
import Quorvel

// The preview window (PreviewWindowController): the toolbar over the current file's content,
// with the members-only prompt over both while the model holds one. The controller handles the
// window's keys and its toolbar's actions.
Window {
    id: root

    required property PreviewWindowController controller
    required property PreviewViewModel model

    width: 1000
    height: 700
    minimumWidth: 720
    minimumHeight: 480
    title: root.model.currentName
    color: Colors.windowBackground
    onClosing: root.controller.windowWillClose()

    AppearancePinnedWindowRoot {
        anchors.fill: parent

        PreviewToolbar {
            id: toolbar

            objectName: "previewToolbar"
            anchors.left: parent.left
            anchors.right: parent.right
            height: implicitHeight
            title: root.model.currentName
            subtitle: root.model.positionText
            canOpenInReader: root.model.canOpenInReader
            hasPrevious: root.model.hasPrevious
            hasNext: root.model.hasNext
            onPrevious: root.model.previous()
            onNext: root.model.next()
            onZoom: root.controller.zoomAction()
            onClose: root.controller.closeAction()
            onOpenInReader: root.controller.ebookAction()
        }
        Rectangle {
            anchors.top: toolbar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            color: Qt.rgba(0, 0, 0, 0.03)

            PreviewContent {
                objectName: "previewContent"
                anchors.fill: parent
                view: root.model.contentView
                hintText: root.model.hintText
                errorMessage: root.model.errorMessage
                received: root.model.receivedBytes
                total: root.model.totalBytes
                progressText: root.model.progressText
                image: root.model.image
                pdfDocument: root.model.pdfDocumentObject
                pdfPageCount: root.model.pdfPageCount
                markdown: root.model.markdownText
                textSource: root.model.plainTextFileURL
                audioSource: root.model.audioURL
                audioHeaders: root.model.audioHeaders
                onCancelLoading: root.model.cancelLoading()
            }
        }
        // Qt 6.4's qmllint reads the ids of this file inside the overlay's component as
        // unqualified; they resolve, and the screen tests fail on any that does not.
        // qmllint disable unqualified
        Loader {
            objectName: "previewVipOverlay"
            anchors.fill: parent
            active: root.model.hasVipGuide
            sourceComponent: VIPRequiredOverlay {
                title: root.model.vipGuideTitle
                desc: root.model.vipGuideDesc
                primary: root.model.vipGuidePrimary
                secondary: root.model.vipGuideSecondary
                onBuy: primary => root.model.vipGuideBuy(primary)
                onClosed: root.model.vipGuideClose()
            }
        }
        // qmllint enable unqualified
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Everything of the reader window under its toolbar: the paper and the pages, the brightness,
// the page arrows, the footer with the page numbers and the progress bar, the side panel and
// the settings panel from the right edge, the loading and error states and the toast. It
// measures the reading area for its model; keys and the wheel are the window's.
Item {
    id: root

    required property EbookReaderViewModel view
    // A side or settings panel lies over the page.
    readonly property bool overlayShown: root.view.panelOpen || root.view.showSettings
    // Where an open panel's left edge stands, in the reader's coordinates: the text under it
    // shows whole words only.
    readonly property real coveredFrom: Math.min(sidePanel.panelX, settingsPanel.panelX)

    signal closeRequested()

    implicitWidth: 1100
    implicitHeight: 716
    Component.onCompleted: root.view.appear()

    Rectangle {
        objectName: "readerPaper"
        anchors.fill: parent
        color: root.view.paperColor
    }
    Item {
        id: pageArea

        objectName: "readerPageArea"
        anchors.fill: parent
        onWidthChanged: root.view.applyContainerSize(width, height)
        onHeightChanged: root.view.applyContainerSize(width, height)
        Component.onCompleted: root.view.applyContainerSize(width, height)

        // Turns in flip mode curl over the reading area (where the scene graph runs shaders).
        EbookSpreadCurlHost {
            objectName: "readerCurlHost"
            model: root.view.model
            item: pageArea
            paperColor: root.view.pageHost === "image" ? Colors.windowBackground : root.view.paperColor
        }

        EbookContentTextView {
            objectName: "readerLeftPage"
            visible: root.view.pageHost === "text" && root.view.pages.hasLeftPage
            model: root.view.model
            chapter: root.view.pages.leftChapter
            page: root.view.pages.leftPage
            coveredFrom: root.coveredFrom - x
            x: root.view.pages.leftX
            y: Math.max((pageArea.height - height) / 2, 0)
            width: root.view.pages.pageWidth
            height: root.view.pages.pageHeight
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("左页")
        }
        EbookContentTextView {
            objectName: "readerRightPage"
            visible: root.view.pageHost === "text" && root.view.pages.hasRightPage
            model: root.view.model
            chapter: root.view.pages.rightChapter
            page: root.view.pages.rightPage
            coveredFrom: root.coveredFrom - x
            x: root.view.pages.rightX
            y: Math.max((pageArea.height - height) / 2, 0)
            width: root.view.pages.pageWidth
            height: root.view.pages.pageHeight
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("右页")
        }
        Flickable {
            id: scrollArea

            objectName: "readerScroll"
            anchors.fill: parent
            visible: root.view.pageHost === "scroll"
            interactive: false
            clip: true
            contentWidth: width
            contentHeight: scrollText.documentHeight
            ScrollBar.vertical: ScrollBar {
                Accessible.name: qsTr("滚动")
            }

            EbookScrollView {
                id: scrollText

                objectName: "readerScrollText"
                y: scrollArea.contentY
                width: scrollArea.width
                height: scrollArea.height
                model: root.view.pageHost === "scroll" ? root.view.model : null
                flickable: scrollArea
                contentY: scrollArea.contentY
                coveredFrom: root.coveredFrom
                bottomCovered: footer.visible ? footer.height : 0
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("正文")

                TapHandler {
                    id: scrollLinkTap

                    onTapped: scrollText.followLinkAt(scrollLinkTap.point.position.x, scrollLinkTap.point.position.y)
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            visible: root.view.pageHost === "pdf" || root.view.pageHost === "image"
            color: root.view.pageHost === "pdf" ? root.view.paperColor : Colors.windowBackground

            EbookFixedPageItem {
                id: fixedLeftPage

                objectName: "readerFixedLeft"
                x: root.view.pages.fixedLeftRect.x
                y: root.view.pages.fixedLeftRect.y
                width: root.view.pages.fixedLeftRect.width
                height: root.view.pages.fixedLeftRect.height
                model: root.view.model
                page: root.view.pages.fixedPage
                paperColor: parent.color
                Accessible.role: Accessible.Graphic
                Accessible.name: root.view.footer.pageNumberText

                Text {
                    objectName: "readerFixedLeftFailure"
                    anchors.centerIn: parent
                    width: Math.min(fixedLeftPage.width - 24, implicitWidth)
                    visible: text !== ""
                    text: fixedLeftPage.failureText === "" ? "" : qsTr(fixedLeftPage.failureText)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            EbookFixedPageItem {
                id: fixedRightPage

                objectName: "readerFixedRight"
                visible: root.view.pages.hasFixedRight
                x: root.view.pages.fixedRightRect.x
                y: root.view.pages.fixedRightRect.y
                width: root.view.pages.fixedRightRect.width
                height: root.view.pages.fixedRightRect.height
                model: root.view.model
                page: root.view.pages.fixedPage + 1
                paperColor: parent.color
                Accessible.role: Accessible.Graphic
                Accessible.name: qsTr("右页")

                Text {
                    objectName: "readerFixedRightFailure"
                    anchors.centerIn: parent
                    width: Math.min(fixedRightPage.width - 24, implicitWidth)
                    visible: text !== ""
                    text: fixedRightPage.failureText === "" ? "" : qsTr(fixedRightPage.failureText)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
    Rectangle {
        objectName: "readerDimming"
        anchors.fill: parent
        color: Colors.black
        opacity: root.view.dimming
        visible: opacity > 0
    }
    EbookPageArrow {
        objectName: "readerPreviousPage"
        visible: root.view.showsArrows
        // Under an open panel the page's arrows leave the keyboard's round: one of them lies
        // under the panel, where its focus would not show.
        focusPolicy: root.overlayShown ? Qt.NoFocus : Qt.StrongFocus
        // A book read right to left goes back on the right.
        LayoutMirroring.enabled: root.view.pages.rightToLeft
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        asset: root.view.pages.rightToLeft ? "client_arrow_right" : "client_arrow_left"
        title: qsTr("上一页")
        enabled: root.view.canGoBack
        onClicked: root.view.turnPage(false)
    }
    EbookPageArrow {
        objectName: "readerNextPage"
        visible: root.view.showsArrows
        // Under an open panel the page's arrows leave the keyboard's round: one of them lies
        // under the panel, where its focus would not show.
        focusPolicy: root.overlayShown ? Qt.NoFocus : Qt.StrongFocus
        LayoutMirroring.enabled: root.view.pages.rightToLeft
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        asset: root.view.pages.rightToLeft ? "client_arrow_left" : "client_arrow_right"
        title: qsTr("下一页")
        enabled: root.view.canGoForward
        onClicked: root.view.turnPage(true)
    }
    EbookSpeechBar {
        id: speechBar

        objectName: "readerSpeechBar"
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.view.speechBarShown ? (root.view.autoTurn.running ? autoTurnBar.y : footer.y) - height : root.height
        opacity: root.view.speechBarShown ? 1 : 0
        visible: opacity > 0
        speech: root.view.speech
        textColor: root.view.textColor
        fillColor: root.view.paperColor

        Behavior on y {
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }
        Behavior on opacity {
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }
    }
    EbookAutoTurnBar {
        id: autoTurnBar

        objectName: "readerAutoTurnBar"
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.view.autoTurn.running ? footer.y - height : root.height
        opacity: root.view.autoTurn.running ? 1 : 0
        visible: opacity > 0
        view: root.view

        Behavior on y {
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }
        Behavior on opacity {
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }
    }
    Rectangle {
        id: footer

        objectName: "readerFooter"
        // No page count stands behind a refusal.
        visible: !root.view.loading.showsError
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: footerRow.height + 8 + 3
        color: Qt.rgba(root.view.paperColor.r, root.view.paperColor.g, root.view.paperColor.b, 0.9)

        Item {
            id: footerRow

            x: 20
            y: 4
            width: parent.width - 40
            height: pageNumber.implicitHeight

            Text {
                id: pageNumber

                objectName: "readerPageNumber"
                text: root.view.footer.pageNumberText
                // Drawn on the page: in the page's ink, which reads on every paper.
                color: root.view.textColor
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                anchors.right: parent.right
                spacing: 8

                Text {
                    objectName: "readerChapterRemaining"
                    text: root.view.footer.remainingText
                    color: root.view.textColor
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "readerPercent"
                    text: root.view.footer.percentText
                    color: root.view.textColor
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
        Item {
            id: progressBar

            objectName: "readerProgressBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 3
            Accessible.role: Accessible.ProgressBar
            Accessible.name: root.view.footer.percentText

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: root.view.footer.progressTrackColor
            }
            Rectangle {
                objectName: "readerProgressFill"
                width: Math.max(parent.width * root.view.footer.fraction, 0)
                height: parent.height
                radius: height / 2
                color: Colors.accent
            }
            MouseArea {
                anchors.fill: parent
                anchors.topMargin: -4
                onPressed: mouse => root.view.seek(mouse.x / width)
                onPositionChanged: mouse => root.view.seek(mouse.x / width)
            }
        }
    }
    EbookReaderOverlay {
        id: sidePanel

        objectName: "readerSidePanel"
        shown: root.view.panelOpen
        panelWidth: 360
        hasHeader: false
        onDismiss: root.view.dismissPanel()

        EbookSidePanel {
            anchors.fill: parent
            panel: root.view.sidePanel
        }
    }
    EbookReaderOverlay {
        id: settingsPanel

        objectName: "readerSettingsPanel"
        shown: root.view.showSettings
        panelWidth: 380
        hasHeader: false
        onDismiss: root.view.dismissSettings()

        EbookSettingsPanel {
            anchors.fill: parent
            panel: root.view.settingsPanel
        }
    }
    Rectangle {
        objectName: "readerLoading"
        anchors.fill: parent
        visible: root.view.loading.isLoading
        color: Qt.rgba(0, 0, 0, 0.6)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
        Column {
            anchors.centerIn: parent
            spacing: 14

            ProgressBar {
                objectName: "readerLoadProgress"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.view.loading.loadHasTotal
                width: 220
                value: root.view.loading.loadFraction
                Accessible.name: root.view.loading.loadBytesText
            }
            BusyIndicator {
                objectName: "readerSpinner"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !root.view.loading.loadHasTotal
                running: visible
                Accessible.role: Accessible.Animation
                Accessible.name: qsTr("正在解析电子书…")
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("正在解析电子书…")
                color: Colors.white
                FontScaled.size: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.view.loading.loadHasTotal
                text: root.view.loading.loadBytesText
                color: Qt.rgba(1, 1, 1, 0.7)
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AbstractButton {
                id: cancelButton

                objectName: "readerCancelLoading"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.view.loading.loadHasTotal
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("取消")
                contentItem: Text {
                    text: qsTr("取消")
                    color: Qt.rgba(1, 1, 1, 0.85)
                    font.underline: cancelButton.visualFocus
                    FontScaled.size: 12
                }
                onClicked: root.view.cancelLoading()
            }
        }
    }
    Column {
        objectName: "readerError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 520)
        visible: root.view.loading.showsError
        spacing: 12

        SystemSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "exclamationmark.triangle"
            size: AppFontScale.scaledSize(40, AppFontScale.level)
            color: Colors.orange
        }
        Text {
            objectName: "readerErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.view.loading.errorText
            textFormat: Text.PlainText
            color: root.view.textColor
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Button {
            objectName: "readerErrorClose"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("关闭")
            Accessible.name: text
            onClicked: root.closeRequested()
        }
    }
    EbookBookInfoView {
        objectName: "readerBookInfo"
        view: root.view
    }
    EbookNoteViewSheet {
        sheets: root.view.noteSheets
        sheetSize: root.view.sheetSize
    }
    EbookNoteEditorSheet {
        sheets: root.view.noteSheets
        sheetSize: root.view.sheetSize
        // Dark over a dark reader.
        Colors.scheme: root.Colors.scheme
    }
    EbookToastView {
        objectName: "readerToast"
        anchors.horizontalCenter: parent.horizontalCenter
        y: shown ? 18 : -height
        opacity: shown ? 1 : 0
        shown: root.view.toastMessage.length > 0
        message: root.view.toastMessage
        failure: root.view.toastIsFailure

        Behavior on y {
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }
        Behavior on opacity {
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }
    }
}

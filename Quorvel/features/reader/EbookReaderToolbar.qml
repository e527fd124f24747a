import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The reader's toolbar under the title bar: the book's title over the chapter's at the leading
// end, then previous and next chapter, the panel items, read-aloud and settings; the in-book
// search field, the bookmark item and the more menu at the trailing end.
Rectangle {
    id: root

    required property EbookReaderWindowController controller

    readonly property string unsupported: qsTr("此格式不支持该功能")

    implicitWidth: 760
    implicitHeight: 44
    color: Colors.surface

    Column {
        id: titles

        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(280, leading.x - 24)
        spacing: -3

        Text {
            objectName: "readerTitle"
            width: parent.width
            text: root.controller.bookTitle
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 13
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "readerSubtitle"
            visible: text.length > 0
            width: parent.width
            text: root.controller.chapterTitle
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Colors.textSecondaryReadable
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Row {
        id: leading

        x: Math.max(titles.x + 140, Math.min(300, trailing.x - width - 12))
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        EbookToolbarButton {
            objectName: "eb.prevChapter"
            asset: "client_arrow_left"
            title: qsTr("上一章")
            enabled: root.controller.previousChapterEnabled
            onClicked: root.controller.prevChapterAction()
        }
        EbookToolbarButton {
            objectName: "eb.nextChapter"
            asset: "client_arrow_right"
            title: qsTr("下一章")
            enabled: root.controller.nextChapterEnabled
            onClicked: root.controller.nextChapterAction()
        }
        EbookToolbarButton {
            objectName: "eb.toc"
            asset: "client_list_mode"
            title: qsTr("目录")
            enabled: root.controller.tocEnabled
            tooltip: enabled || !root.controller.controlsEnabled ? title : root.unsupported
            onClicked: root.controller.togglePanel("toc")
        }
        EbookToolbarButton {
            objectName: "eb.bookmarkList"
            asset: "client_bookmark_list"
            title: qsTr("书签")
            enabled: root.controller.bookmarkListEnabled
            tooltip: enabled || !root.controller.controlsEnabled ? title : root.unsupported
            onClicked: root.controller.togglePanel("bookmarks")
        }
        EbookToolbarButton {
            objectName: "eb.highlightList"
            asset: "client_underline"
            title: qsTr("划线")
            enabled: root.controller.highlightListEnabled
            tooltip: enabled || !root.controller.controlsEnabled ? title : root.unsupported
            onClicked: root.controller.togglePanel("highlights")
        }
        EbookToolbarButton {
            objectName: "eb.noteList"
            asset: "client_note"
            title: qsTr("记事")
            enabled: root.controller.noteListEnabled
            tooltip: enabled || !root.controller.controlsEnabled ? title : root.unsupported
            onClicked: root.controller.togglePanel("notes")
        }
        EbookToolbarButton {
            objectName: "eb.speak"
            asset: "client_loudspeaker"
            title: qsTr("朗读")
            enabled: root.controller.speakEnabled
            onClicked: root.controller.speakAction()
        }
        EbookToolbarButton {
            objectName: "eb.settings"
            asset: "client_setting"
            title: qsTr("设置")
            enabled: root.controller.controlsEnabled
            onClicked: root.controller.settingsAction()
        }
    }
    Row {
        id: trailing

        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        TextField {
            id: search

            objectName: "eb.search"
            width: 150
            height: 26
            enabled: root.controller.searchEnabled
            placeholderText: qsTr("搜索书中内容")
            color: Colors.textPrimary
            placeholderTextColor: Colors.textTertiaryReadable
            FontScaled.size: 12
            leftPadding: 10
            rightPadding: 10
            topPadding: 0
            bottomPadding: 0
            verticalAlignment: TextInput.AlignVCenter
            Accessible.role: Accessible.EditableText
            Accessible.name: enabled || !root.controller.controlsEnabled ? placeholderText : root.unsupported
            background: Rectangle {
                radius: height / 2
                color: Colors.cardBackground
                opacity: search.enabled ? 1 : 0.5
                border.width: search.activeFocus ? 2 : 0
                border.color: Colors.accent
            }
            onAccepted: root.controller.searchAction(search.text)
            // Escape leaves the field, so the reader's keys work again.
            Keys.onEscapePressed: search.focus = false
        }
        EbookToolbarButton {
            objectName: "eb.bookmark"
            asset: root.controller.hasBookmark ? "client_bookmark_cancel" : "client_bookmark_add"
            title: root.controller.bookmarkTooltip
            enabled: root.controller.bookmarkEnabled
            onClicked: root.controller.bookmarkAction()
        }
        EbookToolbarButton {
            id: more

            objectName: "eb.more"
            asset: "client_more"
            title: qsTr("更多")
            enabled: root.controller.controlsEnabled
            onClicked: moreMenu.popup(more, 0, more.height)
        }
    }
    Menu {
        id: moreMenu

        title: qsTr("更多菜单")
        objectName: "eb.moreMenu"

        MenuItem {
            objectName: "eb.fullscreen"
            text: qsTr("全屏阅读")
            Accessible.name: text
            onTriggered: root.controller.fullscreenAction()
        }
        MenuItem {
            objectName: "eb.autoTurn"
            text: root.controller.autoTurnRunning ? qsTr("停止自动阅读") : qsTr("自动阅读")
            Accessible.name: text
            onTriggered: root.controller.autoTurnAction()
        }
        MenuSeparator {
        }
        MenuItem {
            objectName: "eb.bookInfo"
            text: qsTr("书籍信息")
            Accessible.name: text
            onTriggered: root.controller.bookInfoAction()
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Colors.divider
    }
}

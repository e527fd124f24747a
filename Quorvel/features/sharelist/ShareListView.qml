import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareListView`: the share-link page of the main window over its ShareViewModel. From top to
// bottom: the header band (title, state filter, skip-login traffic and its two buttons,
// refresh), covered by the batch bar while links are selected; the column titles with the
// select-all box; the list (or the loading text, or the empty state), where a drag selects the
// rows it covers; the pager bar or the scroll footer. Over it the toast and the two membership
// prompts; the screen presents the alerts and sheets. Rows are 56 points high.
Rectangle {
    id: root

    required property ShareViewModel model
    // The two prompts' texts ({title, desc, primary, secondary}).
    readonly property var trafficTexts: root.model.trafficPromptTexts
    readonly property var customCodeTexts: root.model.customCodePromptTexts

    color: Colors.windowBackground
    Component.onCompleted: shareScreen.pageShown()

    ShareListScreen {
        id: shareScreen
        model: root.model
        host: root
    }

    Item {
        id: band
        objectName: "shareHeaderBand"
        width: parent.width
        height: 54

        Row {
            id: bandLeading
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            visible: root.model.selectedCount === 0

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("链接分享")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: pills.implicitWidth + 2 * 3
                height: pills.implicitHeight + 2 * 3
                radius: 9
                color: Colors.cardBackground

                Row {
                    id: pills
                    x: 3
                    y: 3
                    spacing: 4

                    ShareFilterPill {
                        objectName: "filterAll"
                        title: "全部"
                        count: root.model.allCount
                        selected: root.model.filter === "all"
                        onClicked: root.model.filter = "all"
                    }
                    ShareFilterPill {
                        objectName: "filterActive"
                        title: "有效"
                        count: root.model.activeCount
                        selected: root.model.filter === "active"
                        onClicked: root.model.filter = "active"
                    }
                    ShareFilterPill {
                        objectName: "filterInvalid"
                        title: "已失效"
                        count: root.model.invalidCount
                        selected: root.model.filter === "invalid"
                        onClicked: root.model.filter = "invalid"
                    }
                }
            }
        }
        Row {
            id: bandTrailing
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            visible: root.model.selectedCount === 0

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                // The quota gives way before the title and the pills.
                visible: bandLeading.x + bandLeading.width + 12 + width + 12 + 32 + 16 <= band.width

                Row {
                    objectName: "shareQuotaLine"
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.role: Accessible.StaticText
                    Accessible.name: quotaLead.text + quotaSurplus.text + quotaTotal.text

                    Text {
                        id: quotaLead
                        text: qsTr("免登录下载流量：剩 ")
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 12
                    }
                    Text {
                        id: quotaSurplus
                        objectName: "shareQuotaSurplus"
                        text: root.model.quotaSurplusText
                        color: Colors.accentText
                        FontScaled.size: 12
                    }
                    Text {
                        id: quotaTotal
                        objectName: "shareQuotaTotal"
                        text: qsTr(" / 总 %@").replace("%@", root.model.quotaTotalText)
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 12
                    }
                }
                ShareTextButton {
                    objectName: "shareFlowDetails"
                    anchors.verticalCenter: parent.verticalCenter
                    title: "消耗明细"
                    onClicked: root.model.openFlowDetails()
                }
                ShareTextButton {
                    objectName: "shareBuyTraffic"
                    anchors.verticalCenter: parent.verticalCenter
                    title: "购买流量"
                    onClicked: root.model.buyTraffic("nld")
                }
            }
            IconButton {
                objectName: "shareRefresh"
                anchors.verticalCenter: parent.verticalCenter
                asset: "client_refresh"
                accessibleName: qsTr("刷新")
                onClicked: shareScreen.refresh()
                AppHelp {
                    text: qsTr("刷新")
                }
            }
        }
        ShareBatchBar {
            objectName: "shareBatchBar"
            anchors.fill: parent
            visible: opacity > 0
            opacity: root.model.selectedCount > 0 ? 1 : 0
            screen: shareScreen
            Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
        }
    }

    // The column titles. A title longer than its column (English, a larger text size) takes more
    // lines, and the header grows to hold the tallest.
    Item {
        id: columnHeader
        anchors.top: band.bottom
        width: parent.width
        readonly property real tallestTitle: {
            let tallest = nameTitle.implicitHeight;
            for (let i = 0; i < fixedTitles.children.length; ++i)
                tallest = Math.max(tallest, fixedTitles.children[i].implicitHeight);
            return tallest;
        }
        height: Math.max(34, columnHeader.tallestTitle + 8)

        Row {
            x: 16
            height: parent.height
            spacing: 0

            PCCheckbox {
                objectName: "shareSelectAll"
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                checked: shareScreen.allSelected
                accessibleName: qsTr("全选")
                onClicked: shareScreen.toggleSelectAll()
            }
            Item {
                width: 10
                height: 1
            }
            // The name column's title ends 12 points before the fixed columns, as the rows'
            // name column does: it never runs into "分享状态".
            ShareColumnTitle {
                id: nameTitle
                objectName: "shareNameTitle"
                width: Math.max(0, root.width - 32 - 26 - ShareListColumns.fixedWidth - 12)
                text: qsTr("文件名")
            }
            Item {
                width: 12
                height: 1
            }
            Row {
                id: fixedTitles
                height: parent.height
                spacing: ShareListColumns.spacing

                ShareColumnTitle { width: ShareListColumns.state; text: qsTr("分享状态") }
                ShareColumnTitle { width: ShareListColumns.skipLogin; text: qsTr("免登录下载") }
                ShareColumnTitle { width: ShareListColumns.receiveLimit; text: qsTr("接收次数") }
                ShareColumnTitle { width: ShareListColumns.traffic; text: qsTr("流量统计") }
                ShareColumnTitle { width: ShareListColumns.access; text: qsTr("访问账号") }
                ShareColumnTitle { width: ShareListColumns.expiry; text: qsTr("到期时间") }
                ShareColumnTitle { width: ShareListColumns.received; text: qsTr("已接收") }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Colors.divider
        }
    }

    Item {
        id: listArea
        anchors.top: columnHeader.bottom
        anchors.bottom: footer.top
        width: parent.width

        Column {
            objectName: "shareLoading"
            anchors.centerIn: parent
            visible: shareScreen.body === "loading"
            spacing: 8

            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: parent.visible
                Accessible.name: qsTr("加载中…")
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("加载中…")
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        EmptyStateView {
            objectName: "shareEmpty"
            anchors.centerIn: parent
            visible: shareScreen.body === "empty"
            title: "暂无分享链接"
            desc: "在文件列表选择文件点击「分享」即可创建"
            iconWidth: 130
        }
        ListView {
            id: list
            objectName: "shareList"
            anchors.fill: parent
            visible: shareScreen.body === "list"
            clip: true
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            model: shareScreen.rows
            activeFocusOnTab: false
            keyNavigationEnabled: false
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }
            Component.onCompleted: shareScreen.scroll.attachList(list)
            onContentYChanged: shareScreen.scroll.noteOffset(list.contentY)

            // qmllint disable unqualified
            delegate: ShareLinkRow {
                id: linkRow
                width: ListView.view.width
                screen: shareScreen
                showCheckbox: shareScreen.showListCheckboxes
                onContextMenuRequested: (code, scenePos) => rowMenu.openFor(code, scenePos)
                ListView.onPooled: {
                    linkRow.visible = false
                    rowMenu.closeFor(linkRow.shareCode)
                }
                Component.onCompleted: shareScreen.model.rowAppeared(shareCode)
                ListView.onReused: {
                    linkRow.visible = true
                    shareScreen.model.rowAppeared(linkRow.shareCode)
                }
            }
            // The rows loading below the last, in scroll mode.
            footer: Item {
                width: list.width
                height: root.model.isLoadingMore ? 44 : 0

                BusyIndicator {
                    anchors.centerIn: parent
                    visible: root.model.isLoadingMore
                    running: visible
                    implicitWidth: 18
                    implicitHeight: 18
                    padding: 0
                    Accessible.name: qsTr("正在加载")
                }
            }
            // qmllint enable unqualified

            // Behind the rows: a tap on the empty part of the list clears the selection. A row's
            // own tap reaches this handler too, so taps over a row are left to the row.
            Item {
                z: -1
                width: list.width
                height: Math.max(list.height, list.contentHeight)

                TapHandler {
                    acceptedButtons: Qt.LeftButton
                    onTapped: (point) => {
                        if (list.indexAt(point.position.x, point.position.y) < 0)
                            shareScreen.model.clearSelection();
                    }
                }
            }
            // Over the rows: the marquee, whose drag lets the rows' own clicks be.
            Item {
                objectName: "shareMarqueeLayer"
                z: 10
                width: list.width
                height: Math.max(list.height, list.contentHeight)

                Rectangle {
                    objectName: "shareMarquee"
                    visible: shareScreen.marqueeActive
                    x: shareScreen.marqueeRect.x
                    y: shareScreen.marqueeRect.y
                    width: Math.max(1, shareScreen.marqueeRect.width)
                    height: Math.max(1, shareScreen.marqueeRect.height)
                    color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.12)
                    border.width: 1
                    border.color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.55)
                }
                DragHandler {
                    target: null
                    dragThreshold: 10
                    acceptedButtons: Qt.LeftButton
                    grabPermissions: PointerHandler.CanTakeOverFromAnything
                    onCentroidChanged: if (active) shareScreen.changeMarqueeFromPointer(centroid.pressPosition, centroid.position)
                    onActiveChanged: if (!active) shareScreen.endMarquee()
                }
            }
        }
    }

    Item {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        height: shareScreen.paged ? pager.height : scrollFooter.height

        ShareListPagerBar {
            id: pager
            visible: shareScreen.paged
            width: parent.width
            screen: shareScreen
        }
        Item {
            id: scrollFooter
            objectName: "shareScrollFooter"
            visible: !shareScreen.paged
            width: parent.width
            height: Math.max(footerCount.implicitHeight, 16) + 2 * 5

            Rectangle {
                width: parent.width
                height: 1
                color: Colors.divider
            }
            Row {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                Text {
                    id: footerCount
                    objectName: "shareFooterCount"
                    visible: text.length > 0
                    text: shareScreen.scrollFooterText
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "shareFooterSelected"
                    visible: text.length > 0
                    text: shareScreen.selectedText
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            BusyIndicator {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                visible: root.model.isLoadingMore
                running: visible
                implicitWidth: 14
                implicitHeight: 14
                padding: 0
                Accessible.name: qsTr("正在加载")
            }
        }
    }

    ShareRowMenu {
        id: rowMenu
        screen: shareScreen
    }

    ShareToast {
        objectName: "shareListToast"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.height
        text: root.model.toastText
        isError: root.model.toastIsError
    }

    VIPRequiredOverlay {
        objectName: "shareTrafficPrompt"
        anchors.fill: parent
        visible: root.model.hasTrafficPrompt
        guideIcon: "download"
        title: root.trafficTexts.title
        desc: root.trafficTexts.desc
        primary: root.trafficTexts.primary
        secondary: root.trafficTexts.secondary
        onBuy: (primary) => root.model.trafficPromptBuy(primary)
        onClosed: root.model.clearTrafficPrompt()
    }
    VIPRequiredOverlay {
        objectName: "shareCustomCodePrompt"
        anchors.fill: parent
        visible: opacity > 0
        opacity: root.model.showVIPCustomCode ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        title: root.customCodeTexts.title
        desc: root.customCodeTexts.desc
        primary: root.customCodeTexts.primary
        secondary: root.customCodeTexts.secondary
        onBuy: (primary) => root.model.customCodePromptBuy(primary)
        onClosed: root.model.showVIPCustomCode = false
    }
}

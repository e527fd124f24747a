import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PurchaseCenterView`: the whole purchase window: the tab bar with the account strip, the page
// of the active tab in its colours and art (the banner, the products or the loading and error
// states, the checkout bar and, on the VIP tab, the benefits) and the floating bar once the
// catalog is there.
Rectangle {
    id: root

    required property PurchaseCenterPage page
    // The purchase window always draws light.
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)
    readonly property purchaseTabTheme theme: root.page.theme

    implicitWidth: 1200
    implicitHeight: 820
    color: root.theme.pageBody

    Item {
        id: topBar
        objectName: "purchaseTopBar"
        width: root.width
        // 44 high, or as high as the account strip with its lines asks (a member's badge, its
        // validity and the space, at a larger text size) and 4 above and below.
        height: Math.max(44, accountStrip.visible ? accountStrip.implicitHeight + 8 : 0)

        Row {
            objectName: "purchaseTabBar"
            x: 86
            anchors.verticalCenter: parent.verticalCenter
            spacing: 36

            Repeater {
                model: root.page.tabs
                // qmllint disable unqualified
                delegate: PlainTabButton {
                    id: tabButton
                    required property var modelData
                    objectName: "purchase.tab." + tabButton.modelData.anchor
                    Accessible.role: Accessible.PageTab
                    Accessible.name: qsTr(tabButton.modelData.title)
                    Accessible.selected: tabButton.modelData.selected
                    focusPolicy: Qt.StrongFocus
                    onClicked: root.page.selectTab(tabButton.modelData.tab)
                    background: null
                    contentItem: Column {
                        spacing: 6
                        Text {
                            objectName: "purchaseTabTitle"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr(tabButton.modelData.title)
                            color: root.colors.textPrimary
                            opacity: tabButton.modelData.selected ? 1 : 0.75
                            font.weight: tabButton.modelData.selected ? Font.DemiBold : Font.Normal
                            FontScaled.size: 15
                        }
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 12
                            height: 3
                            radius: 1.5
                            color: tabButton.modelData.selected ? root.colors.textPrimary : "transparent"
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -4
                        visible: tabButton.activeFocus
                        color: "transparent"
                        border.width: 2
                        border.color: root.colors.link
                        radius: 4
                    }
                }
                // qmllint enable unqualified
            }
        }

        Row {
            id: accountStrip
            objectName: "purchaseAccountStrip"
            visible: root.page.account.showsAccount
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            CachedAvatar {
                anchors.verticalCenter: parent.verticalCenter
                url: root.page.account.avatarURL
                size: 30
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Item {
                    visible: root.page.account.badgeName.length > 0
                    width: badge.implicitWidth
                    height: badge.implicitHeight
                    VipBadge {
                        id: badge
                        vipName: root.page.account.vipText
                        badgeHeight: 18
                    }
                }
                Text {
                    objectName: "purchaseVipText"
                    visible: root.page.account.badgeName.length === 0
                    text: root.page.account.vipText
                    color: root.colors.textSecondary
                    font.weight: Font.Medium
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "purchaseValidity"
                    visible: root.page.account.validityText.length > 0
                    text: root.page.account.validityText
                    color: root.colors.textTertiary
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "purchaseUsage"
                    visible: root.page.account.usageText.length > 0
                    text: root.page.account.usageText
                    color: root.colors.textTertiary
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }

    Rectangle {
        id: divider
        y: topBar.height
        width: root.width
        height: 1
        color: root.colors.divider
    }

    FocusReveal { flickable: scroller.contentItem as Flickable }
    // What the page has scrolled under the bars (the checkout panel under the floating bar) is off
    // the bus, as it is off the screen.
    ScrollClipAccessibility { flickable: scroller.contentItem }
    ScrollView {
        id: scroller
        objectName: "purchaseScroller"
        y: divider.y + 1
        width: root.width
        height: root.height - y - (floatingBar.visible ? floatingBar.height : 0)
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded
        background: Rectangle {
            gradient: Gradient {
                GradientStop { position: 0; color: root.theme.pageTop }
                GradientStop { position: 0.14; color: root.theme.pageBody }
                GradientStop { position: 1; color: root.theme.pageBody }
            }
        }

        Item {
            width: scroller.availableWidth
            implicitHeight: column.y + column.implicitHeight + 48

            Item {
                objectName: "purchaseArt"
                width: parent.width
                height: 320
                // Drawn at the page's width in its 1280 : 387 aspect, whole: past the layer's
                // 320 when the page is wider than 1059 (a cut there showed a straight edge).
                Image {
                    objectName: "purchaseArtImage"
                    width: parent.width
                    height: parent.width * 387 / 1280
                    source: root.theme.decoImage.length > 0 ? "qrc:/images/" + root.theme.decoImage + ".svg" : ""
                    sourceSize.width: width
                    sourceSize.height: height
                    Accessible.ignored: true
                }
            }

            Column {
                id: column
                objectName: "purchaseContent"
                width: Math.min(1120, parent.width - 80)
                x: (parent.width - width) / 2
                y: 8
                spacing: 20

                PurchaseHeroBanner {
                    width: column.width
                    theme: root.theme
                }

                Item {
                    objectName: "purchaseLoading"
                    visible: root.page.catalog.catalogState === "loading"
                    width: column.width
                    height: visible ? 200 : 0
                    BusyIndicator {
                        anchors.centerIn: parent
                        running: parent.visible
                        Accessible.name: qsTr("加载中")
                    }
                }

                Item {
                    objectName: "purchaseError"
                    visible: root.page.catalog.catalogState === "error"
                    width: column.width
                    height: visible ? Math.max(200, errorColumn.implicitHeight) : 0
                    Column {
                        id: errorColumn
                        anchors.centerIn: parent
                        spacing: 12
                        Text {
                            objectName: "purchaseErrorText"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr(root.page.catalog.catalogError)
                            color: root.colors.textSecondary
                            FontScaled.size: 13
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        PurchaseButton {
                            objectName: "purchaseRetry"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("重试")
                            onClicked: root.page.catalog.retry()
                        }
                    }
                }

                Column {
                    objectName: "purchaseTabPage"
                    visible: root.page.catalog.catalogState === "page"
                    width: column.width
                    spacing: 28

                    ProductCardGrid {
                        visible: !root.page.isKorrinTab
                        width: column.width
                        page: root.page
                    }
                    // Made anew each time the currency tab is chosen: its field starts empty.
                    // qmllint disable unqualified
                    Loader {
                        objectName: "purchaseRechargePage"
                        active: root.page.isKorrinTab
                        visible: active
                        width: column.width
                        sourceComponent: KorrinRechargePage {
                            width: column.width
                            page: root.page
                        }
                    }
                    // qmllint enable unqualified
                    CheckoutBar {
                        width: column.width
                        page: root.page
                    }
                    // The membership's benefits, on the VIP tab only.
                    // qmllint disable unqualified
                    Loader {
                        objectName: "purchaseBenefits"
                        active: root.page.isVipTab && root.page.catalog.catalogState === "page"
                        visible: active
                        width: column.width
                        sourceComponent: VipMarketingSections {
                            width: column.width
                        }
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }

    PurchaseFloatingBar {
        id: floatingBar
        visible: root.page.catalog.hasCatalog
        y: root.height - height
        width: root.width
        page: root.page
    }

    // The checkout's one sheet: the confirm sheet while confirming, then the payment sheet.
    Popup {
        id: checkoutSheet
        // Named on the bus by the sheet it shows now (its heading changes as the confirmation
        // becomes the payment).
        readonly property string dialogName: root.page.sheet.confirming ? qsTr("确认购买") : root.page.sheet.payment.paymentTitle
        objectName: "purchaseCheckoutSheet"
        modal: true
        focus: true
        visible: root.page.sheet.presented
        closePolicy: Popup.NoAutoClose
        padding: 0
        anchors.centerIn: parent
        width: root.page.sheet.confirming ? 780 : 760
        height: root.page.sheet.confirming ? root.page.sheet.confirmHeightOn(root, root.height) : 480
        background: null
        // Closed by its window: the model's checkout or payment ends.
        onClosed: root.page.dismissSheet()
        contentItem: Loader {
            focus: true
            sourceComponent: root.page.sheet.confirming ? confirmComponent : paymentComponent
        }
        // qmllint disable unqualified
        Component {
            id: confirmComponent
            PurchaseConfirmSheet {
                sheet: root.page.sheet
                focus: true
            }
        }
        Component {
            id: paymentComponent
            PaymentSheet {
                sheet: root.page.sheet
                focus: true
            }
        }
        // qmllint enable unqualified
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `MediaDetailView`: the page of one entry of a media library in the home's place: the top bar
// (back, title, loading, "更多" with its panel), the entry's information (the cover that plays
// everything, title, facts, types, description, people, ratings, extra information), the tabs
// with the files as list, grid or numbers in pages of 50 and the related entries, and the action
// bar once the entry has loaded; a passing notice (a download refused) above the action bar. The
// library's view gives its page (rules, sheets and confirmations) and its kind (words, looks and
// the pieces it draws its own way); `entryChanged` tells the home its lists are to reload,
// `openRelated` asks for a related entry's page.
Item {
    id: root

    required property MediaDetailModel model
    required property MediaDetailPage page
    required property MediaDetailKind kind

    signal back()
    signal entryChanged()
    signal openRelated(int index)

    property alias showMorePanel: topBar.showMorePanel
    property alias descExpanded: header.descExpanded
    property alias peopleExpanded: header.peopleExpanded

    // Opens the file menu for a row of the page's `pageRows`.
    function openFileMenu(row) { files.openFileMenu(row) }

    objectName: root.kind.library + "DetailView"

    Connections {
        target: root.page
        function onBack() { root.back() }
        function onEntryChanged() { root.entryChanged() }
    }

    Component.onCompleted: root.page.reload(false)

    Rectangle {
        anchors.fill: parent
        visible: root.kind.fillsWindowBackground || Colors.paintsContentBackground
        color: Colors.windowBackground
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        MediaDetailTopBar {
            id: topBar
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            page: root.page
            kind: root.kind
            availableWidth: root.width
            onBack: root.back()
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Colors.border }

        // ---- the failed first load
        ListenErrorState {
            objectName: root.kind.library + "DetailError"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.page.hasError && !root.page.hasDetail
            message: root.page.errorMessage
            symbolSize: 40
            retryShown: true
            onRetry: root.page.reload(false)
        }

        // ---- the entry
        FocusReveal { flickable: scroll }
        Flickable {
            id: scroll
            objectName: root.kind.library + "DetailScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !(root.page.hasError && !root.page.hasDetail)
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: root.kind.scrollBarAlwaysShown ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                visible: !root.kind.scrollBarAlwaysShown || scroll.contentHeight > scroll.height
            }

            ColumnLayout {
                id: content
                x: 20
                y: 20
                width: scroll.width - 40
                spacing: 24

                MediaDetailHeader {
                    id: header
                    Layout.fillWidth: true
                    page: root.page
                    kind: root.kind
                }
                MediaDetailFiles {
                    id: files
                    Layout.fillWidth: true
                    page: root.page
                    kind: root.kind
                }
            }
        }

        // ---- action bar
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Colors.border; visible: root.page.hasDetail }
        Loader {
            id: actionBar
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            visible: root.page.hasDetail
            sourceComponent: root.kind.actionBar
        }
    }

    // A download refused before any byte, told over the page above the action bar.
    ShareToast {
        objectName: root.kind.library + "DetailToast"
        anchors.fill: parent
        anchors.bottomMargin: actionBar.visible ? actionBar.height + 25 : 0
        text: root.page.toast
        isError: root.page.toastIsError
    }
}

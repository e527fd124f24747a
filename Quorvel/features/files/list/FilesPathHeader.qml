import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesView.pathHeader`: 38 points high, 16 points of space left and right: the select-all
// checkbox (not in search results), then the search result's header (back to the folder,
// "“…” 搜索结果，共N项" in the accent colour, and the scope menu), the history list's header
// (its title and "清空全部" in red), or the folder's breadcrumb. A divider follows it.
Item {
    id: root

    required property var view
    required property FilesViewModel model

    // The clear-all button of a history list: the screen asks for confirmation.
    signal clearHistoryRequested()

    implicitWidth: 900
    implicitHeight: 39

    FilesPathHeaderModel {
        id: header
        view: root.view
    }

    Row {
        id: row
        x: 16
        width: parent.width - 32
        height: 38
        spacing: 2

        PCCheckbox {
            id: selectAll
            objectName: "selectAllCheckbox"
            visible: header.showsCheckbox
            anchors.verticalCenter: parent.verticalCenter
            checked: header.allSelected
            accessibleName: qsTr("全选")
            onClicked: header.toggleSelectAll()
        }
        Item {
            visible: selectAll.visible
            width: 6
            height: 1
        }

        Loader {
            id: content
            width: row.width - (selectAll.visible ? selectAll.width + 8 + row.spacing * 2 : 0)
            height: row.height
            sourceComponent: header.mode === FilesPathHeaderModel.ModeSearch ? searchHeader
                           : header.mode === FilesPathHeaderModel.ModeHistory ? historyHeader
                           : header.breadcrumb ? breadcrumb : null
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Colors.divider
    }

    // qmllint disable unqualified
    Component {
        id: breadcrumb
        BreadcrumbView {
            model: header.breadcrumb
        }
    }

    Component {
        id: searchHeader
        Item {
            // The back text's whole width.
            Text {
                id: backMeasure
                visible: false
                text: header.searchBackText
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.ignored: true
            }
            AbstractButton {
                id: back
                objectName: "files.search.back"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, Math.min(backMeasure.implicitWidth + 26, parent.width - scope.width - 8))
                Accessible.role: Accessible.Button
                Accessible.name: header.searchBackText
                onClicked: header.exitSearch()
                background: FocusFrame {}
                contentItem: Row {
                    spacing: 10
                    ClientIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        asset: "client_arrow_left"
                        size: 16
                        color: Colors.accent
                    }
                    Text {
                        objectName: "searchBackText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(0, back.width - 26)
                        text: header.searchBackText
                        color: Colors.accentText
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        font.weight: Font.DemiBold
                        FontScaled.size: 15
                    }
                }
                AppHelp {
                    text: qsTr("退出搜索")
                }
            }

            AbstractButton {
                id: scope
                objectName: "searchScopeMenu"
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.ButtonMenu
                Accessible.name: header.scopeLabel
                onClicked: scopeMenu.popup(scope, 0, scope.height)
                background: FocusFrame {}
                contentItem: Row {
                    spacing: 4
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: header.scopeLabel
                        color: Colors.textPrimary
                        FontScaled.size: 12
                    }
                    ClientIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        asset: "client_arrow_down"
                        size: 8
                        color: Colors.textSecondary
                    }
                }
                AppHelp {
                    text: qsTr("搜索范围")
                }

                Menu {
                    id: scopeMenu
                    title: qsTr("搜索范围菜单")
                    objectName: "searchScopeEntries"
                    Repeater {
                        model: header.scopeEntries
                        delegate: MenuItem {
                            required property var modelData
                            objectName: "searchScopeEntry"
                            text: modelData.text
                            checkable: true
                            checked: modelData.checked
                            // The style draws the text in the palette's, which the menu keeps
                            // from the scheme it was made in: the scheme's own instead.
                            palette.windowText: Colors.textPrimary
                            Accessible.role: Accessible.MenuItem
                            Accessible.name: text
                            onTriggered: header.setSearchScope(modelData.scope)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: historyHeader
        Item {
            Text {
                objectName: "historyTitle"
                x: 6
                anchors.verticalCenter: parent.verticalCenter
                text: header.historyTitle
                color: Colors.textPrimary
                FontScaled.size: 13
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                objectName: "clearHistory"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("清空全部")
                onClicked: root.clearHistoryRequested()
                background: FocusFrame {}
                contentItem: Row {
                    spacing: 5
                    ClientIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        asset: "client_delete"
                        size: 14
                        color: Colors.red
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("清空全部")
                        color: Colors.dangerText
                        FontScaled.size: 12
                    }
                }
                AppHelp {
                    text: header.clearHistoryTooltip
                }
            }
        }
    }
    // qmllint enable unqualified
}

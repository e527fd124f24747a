import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Quorvel

// `ReportDialog`: reports entries of a share: the entries, one of the reasons, a reason text of
// at most `maxReason` characters and screenshots (each uploaded when added; one without an
// identifier is not sent). Submitting needs a reason; it hands the choice over and closes.
Popup {
    id: root

    required property var files
    // [{key, label}]
    required property var options
    property int maxReason: 500
    // The identifiers of the screenshots uploaded so far, and their names.
    property var images: []
    property var imageNames: []
    property string selected: ""

    // Asks the owner to upload the screenshot at the address (a file URL); it answers through imageUploaded.
    signal uploadImage(string path)
    signal submit(string type, string reason, var images)
    signal dismissed()

    function imageUploaded(name, id) {
        root.images = root.images.concat([id]);
        root.imageNames = root.imageNames.concat([name]);
    }

    objectName: "reportDialog"
    anchors.centerIn: parent
    width: 460
    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onClosed: root.dismissed()

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.border
    }

    // Made when first asked for.
    Loader {
        id: pickerLoader
        active: false
        // qmllint disable unqualified
        sourceComponent: FileDialog {
            nameFilters: [qsTr("图片") + " (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"]
            Component.onCompleted: open()
            onAccepted: {
                root.uploadImage(selectedFile.toString());
                pickerLoader.active = false;
            }
            onRejected: pickerLoader.active = false
        }
        // qmllint enable unqualified
    }

    Column {
        width: root.availableWidth
        spacing: 12

        Text {
            text: qsTr("举报")
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 16
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "reportFiles"
            width: parent.width
            text: root.files.join("、")
            elide: Text.ElideRight
            maximumLineCount: 2
            wrapMode: Text.WrapAnywhere
            color: Colors.textSecondary
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Flow {
            width: parent.width
            spacing: 8

            // qmllint disable unqualified
            Repeater {
                model: root.options

                AbstractButton {
                    id: reasonPill
                    required property var modelData
                    readonly property bool active: root.selected === reasonPill.modelData.key

                    objectName: "reason_" + reasonPill.modelData.key
                    implicitWidth: implicitContentWidth + 24
                    implicitHeight: 30
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: qsTr(reasonPill.modelData.label)
                    Accessible.checkable: true
                    Accessible.checked: reasonPill.active
                    onClicked: root.selected = reasonPill.modelData.key
                    background: Rectangle {
                        radius: 8
                        color: reasonPill.active ? Colors.accent : (reasonPill.hovered ? Colors.hoverFill : Colors.surface)
                        border.width: reasonPill.visualFocus ? 2 : (reasonPill.active ? 0 : 1)
                        border.color: reasonPill.visualFocus ? Colors.accentMuted : Colors.border
                    }
                    contentItem: Text {
                        text: qsTr(reasonPill.modelData.label)
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: reasonPill.active ? Colors.white : Colors.textPrimary
                        FontScaled.size: 12
                    }
                }
            }
            // qmllint enable unqualified
        }
        ScrollView {
            width: parent.width
            height: 80

            TextArea {
                id: reason
                objectName: "reportReason"
                placeholderText: qsTr("请描述举报原因")
                wrapMode: TextEdit.Wrap
                color: Colors.textPrimary
                FontScaled.size: 12
                Accessible.name: qsTr("举报原因")
                onTextChanged: if (reason.length > root.maxReason) reason.remove(root.maxReason, reason.length)
                background: Rectangle {
                    radius: 6
                    color: Colors.cardBackground
                    border.width: reason.activeFocus ? 2 : 1
                    border.color: reason.activeFocus ? Colors.accent : Colors.border
                }
            }
        }
        Row {
            spacing: 8

            PCModalButton {
                objectName: "reportAddImage"
                title: "添加截图"
                onClicked: pickerLoader.active = true
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.imageNames.join("、")
                color: Colors.textTertiary
                FontScaled.size: 11
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 8

            PCModalButton {
                objectName: "reportCancel"
                title: "取消"
                onClicked: root.close()
            }
            PCModalButton {
                objectName: "reportSubmit"
                title: "提交"
                primary: true
                enabled: root.selected.length > 0
                onClicked: {
                    root.submit(root.selected, reason.text.trim(), root.images);
                    root.close();
                }
            }
        }
    }
}

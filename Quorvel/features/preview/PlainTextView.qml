import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PlainTextView`: a text file in a monospaced 12 px font, wrapped at the view's width,
// selectable, scrolled vertically. Only the rows in view are read and laid out; until the
// first ones are there the view shows that it is loading.
ListView {
    id: root

    property url source

    clip: true
    topMargin: 12
    bottomMargin: 12
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: true
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.name: qsTr("文本预览")
    model: PlainTextLines {
        id: lines

        objectName: "plainTextLines"
        source: root.source
    }
    ScrollBar.vertical: ScrollBar {
        objectName: "plainTextScrollBar"
        policy: ScrollBar.AsNeeded
        // The list measures the rows it has not laid out by those it has: a drag to the bar's end
        // stopped short of the last row, which it lays out only then. Let go there, the bar ends
        // at the last row.
        onPressedChanged: if (!pressed && position + size >= 0.999) root.toEnd()
    }
    // The last row laid out first, then the view to the end of its margin below it.
    function toEnd() {
        positionViewAtEnd()
        contentY = originY + contentHeight + bottomMargin - height
    }
    // Until the first rows are counted; a file that cannot be read shows nothing.
    readonly property PreviewLoadingView loading: PreviewLoadingView {
        objectName: "plainTextLoading"
        parent: root
        anchors.centerIn: parent
        z: 1
        visible: !lines.loaded && !lines.failed
        cancellable: false
    }
    // The keyboard's mark round the view, held outside the lines so it does not scroll with them.
    readonly property FocusFrame focusFrame: FocusFrame {
        parent: root
        z: 1
    }
    // The selection runs across rows: a press and a drag select from one place to another, the
    // list scrolling while the pointer is past its top or bottom; the copy keys copy it.
    readonly property MouseArea selecting: MouseArea {
        id: selecting

        property int anchorRow: -1
        property int anchorPosition: 0

        objectName: "plainTextSelecting"
        parent: root
        anchors.fill: parent
        anchors.rightMargin: root.ScrollBar.vertical.width
        preventStealing: true
        cursorShape: Qt.IBeamCursor
        onPressed: mouse => root.startSelection(mouse.x, mouse.y)
        onPositionChanged: mouse => root.selectTo(mouse.x, mouse.y)

        Timer {
            interval: 30
            repeat: true
            running: selecting.pressed && (selecting.mouseY < 0 || selecting.mouseY > selecting.height)
            onTriggered: root.scrollWhileSelecting()
        }
    }
    Keys.onPressed: event => { if (event.matches(StandardKey.Copy)) { lines.copySelection(); event.accepted = true } }

    // The row and the offset in its text under a point of the view: the row drawn there, or
    // the nearest one in sight; above a row its start, below it its end.
    function placeAt(x, y) {
        const point = mapToItem(contentItem, x, Math.max(0, Math.min(y, height - 1)))
        let nearest = null
        const items = contentItem.children
        for (let i = 0; i < items.length; ++i) {
            const item = items[i]
            if (!item.visible || item.rowIndex === undefined)
                continue
            if (nearest === null || Math.abs(point.y - item.y - item.height / 2) < Math.abs(point.y - nearest.y - nearest.height / 2))
                nearest = item
        }
        if (nearest === null)
            return [-1, 0]
        if (point.y < nearest.y)
            return [nearest.rowIndex, 0]
        if (point.y >= nearest.y + nearest.height)
            return [nearest.rowIndex, nearest.length]
        const inside = nearest.mapFromItem(contentItem, point.x, point.y)
        return [nearest.rowIndex, nearest.positionAt(inside.x, inside.y)]
    }
    function startSelection(x, y) {
        root.forceActiveFocus()
        const place = placeAt(x, y)
        selecting.anchorRow = place[0]
        selecting.anchorPosition = place[1]
        lines.clearSelection()
    }
    function selectTo(x, y) {
        const place = placeAt(x, y)
        if (selecting.anchorRow >= 0 && place[0] >= 0)
            lines.select(selecting.anchorRow, selecting.anchorPosition, place[0], place[1])
    }
    function scrollWhileSelecting() {
        const step = selecting.mouseY < 0 ? Math.max(selecting.mouseY, -60) : Math.min(selecting.mouseY - selecting.height, 60)
        contentY = Math.max(originY - topMargin, Math.min(contentY + step, originY + contentHeight + bottomMargin - height))
        selectTo(selecting.mouseX, selecting.mouseY)
    }

    // Qt 6.4's qmllint reads the ids of this file inside a delegate with required properties as
    // unqualified; they resolve, and the screen tests fail on any that does not.
    // qmllint disable unqualified
    delegate: TextEdit {
        id: lineEdit
        required property string line
        required property int index
        readonly property int rowIndex: index

        // The row's part of the model's selection; nothing to ask while neither has one.
        function showSelection() {
            if (!lines.hasSelection && lineEdit.selectionStart === lineEdit.selectionEnd)
                return
            const part = lines.selectionIn(lineEdit.index)
            if (lineEdit.selectionStart !== part[0] || lineEdit.selectionEnd !== part[1])
                lineEdit.select(part[0], part[1])
        }

        ListView.onPooled: lineEdit.visible = false
        ListView.onReused: {
            lineEdit.visible = true
            lineEdit.showSelection()
        }
        // Not on a change of the text: selecting tells the text changed.
        Component.onCompleted: lineEdit.showSelection()

        Connections {
            target: lines
            function onSelectionChanged() { lineEdit.showSelection() }
        }

        x: 12
        width: root.width - 24
        readOnly: true
        selectByMouse: false
        persistentSelection: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
        font.family: "monospace"
        font.pixelSize: 12
        color: Colors.textPrimary
        selectionColor: Colors.accentTintStrong
        selectedTextColor: Colors.textPrimary
        text: line
        activeFocusOnTab: false
        activeFocusOnPress: false
        // The list gives its current row the keys: the copy keys copy the list's selection,
        // not the row's own part of it.
        Keys.forwardTo: [root]
        // Each row in sight is read out as a text of its own.
        Accessible.role: Accessible.StaticText
        Accessible.name: lineEdit.text
    }
    // qmllint enable unqualified
}

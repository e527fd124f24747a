import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PlainTextView`: a text file in a monospaced 12 px font, wrapped at the view's width,
// selectable, scrolled vertically, by the keys as well. Only the rows in view are read and laid
// out; until the first ones are there the view shows that it is loading.
ListView {
    id: root

    property url source

    clip: true
    topMargin: 12
    bottomMargin: 12
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: true
    activeFocusOnTab: true
    // The view's own keys scroll it (below), not the list's current row.
    keyNavigationEnabled: false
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
    Keys.onPressed: event => { if (event.matches(StandardKey.Copy)) { lines.copySelection(); event.accepted = true } else root.keyPressed(event) }

    // Every line of the rows one height, whatever font a character of it falls back to, so that
    // the rows stand evenly apart and a key scrolls by a line.
    readonly property font rowFont: Qt.font({ family: "monospace", pixelSize: 12 })
    readonly property real lineStep: rowLines.lineHeight
    readonly property FixedLineHeight rowLines: FixedLineHeight { font: root.rowFont }
    // The selection's moving end, which the keys with Shift move on: where the last press, drag
    // or key put it.
    property int headRow: -1
    property int headPosition: 0

    // The keys of a text view besides the copy keys: Up and Down scroll a line, Page Up and Page
    // Down the screen less a line (the line at its edge stays in sight), Home and End (with Ctrl
    // too) take the view and the caret to the file's start and end, the selection dropped. With
    // Shift the same keys take the selection's moving end there, the view following.
    function keyPressed(event: KeyEvent) {
        if (event.modifiers & ~(Qt.ShiftModifier | Qt.ControlModifier | Qt.KeypadModifier))
            return
        const control = (event.modifiers & Qt.ControlModifier) !== 0
        const shift = (event.modifiers & Qt.ShiftModifier) !== 0
        const page = Math.max(height - lineStep, lineStep)
        const steps = { [Qt.Key_Up]: -lineStep, [Qt.Key_Down]: lineStep, [Qt.Key_PageUp]: -page, [Qt.Key_PageDown]: page }
        if (event.key in steps && !control)
            shift ? extendBy(steps[event.key]) : scrollBy(steps[event.key])
        else if (event.key === Qt.Key_Home)
            shift ? extendTo(0, 0) : caretTo(0, 0)
        else if (event.key === Qt.Key_End)
            shift ? extendTo(count - 1, Number.MAX_SAFE_INTEGER) : caretTo(count - 1, Number.MAX_SAFE_INTEGER)
        else
            return
        event.accepted = true
    }
    // The first row laid out first, then the view to the start of its margin above it.
    function toStart() {
        positionViewAtBeginning()
        contentY = originY - topMargin
    }
    // By `dy` pixels, from the rows laid out: the list measures those it has not laid out by those
    // it has, so past the start or the end it goes to the first or the last row itself.
    function scrollBy(dy) {
        if (contentY + dy <= originY - topMargin)
            return toStart()
        contentY += dy
        forceLayout()
        if (contentY >= originY + contentHeight + bottomMargin - height)
            toEnd()
    }
    // The selection from where it started to a place `dy` pixels above or below its moving end,
    // as far from the left, the view scrolled to keep that place in sight. Without a selection
    // begun, from the start of the first row in sight.
    function extendBy(dy) {
        if (selecting.anchorRow < 0 || selecting.anchorRow >= count)
            beginAt(placeAt(0, 0))
        const item = itemAtIndex(headRow)
        // The place in the list's content, where a scroll leaves it; a moving end scrolled out of
        // sight and let go moves from the edge it left by.
        let x = 12
        let y = contentY + (dy < 0 ? 0 : height - 1)
        if (item) {
            const caret = item.positionToRectangle(headPosition)
            x = item.mapToItem(root, caret.x, 0).x
            y = item.mapToItem(contentItem, 0, caret.y + caret.height / 2).y
        }
        y += dy
        if (y < contentY + lineStep / 2)
            scrollBy(y - lineStep / 2 - contentY)
        else if (y > contentY + height - lineStep / 2)
            scrollBy(y - (contentY + height - lineStep / 2))
        // Past the file's start or end the view stops there, and the place is its first or last.
        const place = placeAt(x, y - contentY)
        moveHead(place[0], place[1])
    }
    // The caret to a place at the file's start or end, as a press there puts it.
    function caretTo(row, position) {
        row === 0 ? toStart() : toEnd()
        if (row < 0)
            return
        beginAt([row, Math.min(position, lines.rowLength(row))])
        lines.clearSelection()
    }
    function extendTo(row, position) {
        if (selecting.anchorRow < 0 || selecting.anchorRow >= count)
            beginAt(placeAt(0, 0))
        row === 0 ? toStart() : toEnd()
        moveHead(row, position)
    }
    function beginAt(place) {
        selecting.anchorRow = place[0]
        selecting.anchorPosition = place[1]
        headRow = place[0]
        headPosition = place[1]
    }
    function moveHead(row, position) {
        if (row < 0 || selecting.anchorRow < 0)
            return
        headRow = row
        headPosition = Math.max(0, Math.min(position, lines.rowLength(row)))
        lines.select(selecting.anchorRow, selecting.anchorPosition, headRow, headPosition)
    }

    // The row and the offset in its text under a point of the view: the row whose extent holds
    // it, or else the one in sight whose top or bottom is nearest; above a row its start, below
    // it its end. Not the row whose middle is nearest: the last line of a row of many lines is
    // nearer the middle of a short row after it than its own.
    function placeAt(x, y) {
        const point = mapToItem(contentItem, x, Math.max(0, Math.min(y, height - 1)))
        let nearest = null
        let nearestBy = Infinity
        const items = contentItem.children
        for (let i = 0; i < items.length; ++i) {
            const item = items[i]
            if (!item.visible || item.rowIndex === undefined)
                continue
            if (point.y >= item.y && point.y < item.y + item.height) {
                nearest = item
                break
            }
            const by = point.y < item.y ? item.y - point.y : point.y - (item.y + item.height)
            if (by < nearestBy) {
                nearest = item
                nearestBy = by
            }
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
        beginAt(placeAt(x, y))
        lines.clearSelection()
    }
    function selectTo(x, y) {
        const place = placeAt(x, y)
        moveHead(place[0], place[1])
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

        // Each row drawn over the rows after it. A row draws its selection behind its own text
        // only, each line's as tall as the line's fonts: behind a line of Chinese, in a fallback
        // font taller than the fixed line height, it reaches a pixel or two above the row's top,
        // and drawn over the row before it, it covered the descenders of that row's last line.
        // Never 0, which the list makes 1.
        z: -1 - lineEdit.index
        x: 12
        width: root.width - 24
        // An empty row measures itself by its font alone.
        height: Math.max(implicitHeight, root.lineStep)
        readOnly: true
        selectByMouse: false
        persistentSelection: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
        font: root.rowFont
        color: Colors.textPrimary
        selectionColor: Colors.accentTintStrong
        selectedTextColor: Colors.textPrimary
        text: line
        activeFocusOnTab: false
        activeFocusOnPress: false
        // The list gives its current row the keys: they are the view's (the copy keys copy the
        // list's selection, not the row's own part of it; the others scroll the list).
        Keys.forwardTo: [root]
        // Each row in sight is read out as a text of its own; the list keeps rows laid out past
        // its edges (its current row, those it lays out ahead), and screen readers are told of
        // none of them.
        Accessible.role: Accessible.StaticText
        Accessible.name: lineEdit.text
        Accessible.ignored: lineEdit.y + lineEdit.height <= root.contentY || lineEdit.y >= root.contentY + root.height

        FixedLineHeight {
            document: lineEdit.textDocument
            font: lineEdit.font
        }
    }
    // qmllint enable unqualified
}

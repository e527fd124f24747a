import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `TextLinkStops`: the links of a wrapped rich text as the keys and screen readers reach them.
// Placed inside the Text (`textItem`), which leaves the bus itself (`Accessible.ignored`): its own
// links would stand there with no action and a line above where they are drawn. In its place
// the whole text is one label (`spoken`), and each link a stop of its own, named by its title,
// where it is drawn (its first run of the line it starts on): Tab reaches it between the controls
// around the text, and Return, Enter or Space opens it (`activated`, with its address).
Item {
    id: root

    required property Text textItem
    // The text as a screen reader reads it (the links' titles, no markup or addresses).
    property string spoken: ""
    property string spokenObjectName: ""
    property string stopObjectName: ""

    signal activated(string link)

    // { href, title, x, y, width, height } in the text's coordinates, read back from the laid-out
    // text, since a wrapped paragraph tells no link's place of its own (nor, as rich text, its
    // lines): the text is searched in steps finer than a letter, and the first point found of a
    // link widened to its run on that line.
    property var stops: []

    function placeLinks() {
        const text = root.textItem
        const titles = {}
        const anchor = /<a href="([^"]*)"[^>]*>([^<]*)<\/a>/g
        let found
        while ((found = anchor.exec(text.text)) !== null)
            titles[found[1]] = found[2].replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, "\"").replace(/&amp;/g, "&")
        const step = 3
        const top = text.topPadding
        const bottom = top + text.contentHeight
        const right = Math.min(text.width, text.contentWidth + text.leftPadding)
        const stops = []
        for (let y = top + 1; y < bottom; y += step) {
            for (let x = 0; x <= right; x += step) {
                const href = text.linkAt(x, y)
                if (href === "" || stops.some(stop => stop.href === href))
                    continue
                // Its run on this line: out to either side, and up and down at the point found.
                let left = x
                while (left > 0 && text.linkAt(left - 1, y) === href)
                    --left
                let end = x
                while (end < right && text.linkAt(end + 1, y) === href)
                    ++end
                let upper = y
                while (upper > top && text.linkAt(x, upper - 1) === href)
                    --upper
                let lower = y
                while (lower < bottom && text.linkAt(x, lower + 1) === href)
                    ++lower
                stops.push({ "href": href, "title": titles[href] || href, "x": left, "y": upper,
                             "width": end + 1 - left, "height": lower + 1 - upper })
            }
        }
        root.stops = stops
    }

    anchors.fill: parent

    // Read once the text is laid out anew.
    Connections {
        target: root.textItem
        function onContentHeightChanged() { linkPlacing.restart() }
        function onWidthChanged() { linkPlacing.restart() }
        function onTextChanged() { linkPlacing.restart() }
    }
    Component.onCompleted: linkPlacing.restart()

    Timer {
        id: linkPlacing
        interval: 0
        onTriggered: root.placeLinks()
    }

    Item {
        objectName: root.spokenObjectName
        anchors.fill: parent
        Accessible.role: Accessible.StaticText
        Accessible.name: root.spoken
    }

    // qmllint disable unqualified
    Repeater {
        model: root.stops

        AbstractButton {
            id: linkStop

            required property var modelData

            objectName: root.stopObjectName
            x: linkStop.modelData.x
            y: linkStop.modelData.y
            width: linkStop.modelData.width
            height: linkStop.modelData.height
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Link
            Accessible.name: linkStop.modelData.title
            onClicked: root.activated(linkStop.modelData.href)
            Keys.onReturnPressed: linkStop.clicked()
            Keys.onEnterPressed: linkStop.clicked()

            background: Rectangle {
                radius: 3
                color: "transparent"
                border.width: linkStop.visualFocus ? 1.5 : 0
                border.color: Colors.accent
            }
        }
    }
    // qmllint enable unqualified
}

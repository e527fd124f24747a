import QtQuick
import Quorvel

// The height a grid cell needs at the text size in use: 12 points above the 76-point thumbnail,
// 8 below it and the taller of the two captions (two lines of name and the second line, or one
// line of name, the second line and the watch line, 2 points apart), measured on texts laid out
// as the cell's own (with a Chinese character, whose font has taller lines than the Latin one);
// 152 while that fits (the bottom padding gives way first, as in a cell of fixed height). The
// grid gives every cell this height.
Item {
    id: root

    readonly property real thumbSize: 76
    readonly property real cellHeight: {
        const captions = Math.max(twoLines.implicitHeight + 2 + caption.implicitHeight,
                                  oneLine.implicitHeight + 2 + caption.implicitHeight + 2 + caption.implicitHeight);
        return Math.max(152, Math.ceil(12 + root.thumbSize + 8 + captions));
    }

    visible: false

    // One line of name with its marks folded in (their pictures stand on the line and make it
    // taller than the text alone), cut as the cell cuts it.
    Text {
        id: oneLine
        readonly property int side: Math.round(FontScaled.pixelSize)
        readonly property int dot: Math.round(FontScaled.pixelSize * 7 / 12)
        function mark(symbol, size) {
            return "<img src=\"" + Icons.systemSymbol(symbol, Colors.textTertiary) + "\" width=\"" + size + "\" height=\"" + size + "\">";
        }
        width: 108
        textFormat: Text.StyledText
        wrapMode: Text.WrapAnywhere
        maximumLineCount: 1
        elide: Text.ElideRight
        text: oneLine.mark("star.fill", oneLine.side) + " " + oneLine.mark("circle.fill", oneLine.dot) + " "
              + oneLine.mark("note.text", oneLine.side) + " " + oneLine.mark("lock.fill", oneLine.side) + " Ag文文文文文文文文文文文文"
        FontScaled.size: 12
    }
    Text {
        id: twoLines
        text: "Ag文\nAg文"
        FontScaled.size: 12
    }
    Text {
        id: caption
        text: "Ag文"
        FontScaled.size: 10
    }
}

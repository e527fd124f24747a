import QtQuick
import Quorvel

// A text of the acknowledgements sheet: 12 points, wrapped, read by screen readers as it shows.
Text {
    id: root

    color: Colors.textPrimary
    wrapMode: Text.Wrap
    FontScaled.size: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
}

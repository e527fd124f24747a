import QtQuick
import Quorvel

// A property row's label, 84 wide.
Text {
    width: 84
    wrapMode: Text.Wrap
    color: Colors.textSecondaryReadable
    FontScaled.size: 13
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}

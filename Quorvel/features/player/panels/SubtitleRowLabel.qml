import QtQuick
import Quorvel

// A row's label in the subtitle panel.
Text { color: Qt.rgba(1, 1, 1, 0.55); FontScaled.size: 12; anchors.verticalCenter: parent.verticalCenter }

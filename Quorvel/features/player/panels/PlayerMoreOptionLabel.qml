import QtQuick
import Quorvel

// An option's label at the start of a row of the more panel.
Text { color: Qt.rgba(1, 1, 1, 0.55); FontScaled.size: 12 }

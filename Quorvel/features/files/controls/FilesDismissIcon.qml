import QtQuick
import Quorvel

// `FilesView.dismissIcon`: the close cross of the two return bars, 11 points in the muted
// colour.
SystemSymbol {
    name: "xmark"
    size: 11
    color: Colors.textTertiary
}

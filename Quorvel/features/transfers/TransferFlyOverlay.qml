import QtQuick
import Quorvel

// `TransferFlyOverlay`: laid over the main window's content, it draws one flying file icon per
// flight under way, from its start point to the centre of the transfers entry. It takes no
// input: clicks reach the window below.
Item {
    id: overlay

    required property TransferFlyCenter center

    // The centre of the transfers entry, in the overlay's coordinates.
    readonly property point target: Qt.point(overlay.center.targetCenter.x - overlay.x,
                                              overlay.center.targetCenter.y - overlay.y)

    enabled: false
    Accessible.ignored: true

    Repeater {
        model: overlay.center.flights

        TransferFlightView {
            id: flight
            required property var modelData
            objectName: "flight-" + flight.modelData.id
            fromPoint: Qt.point(flight.modelData.fromX - overlay.x, flight.modelData.fromY - overlay.y)
            // qmllint disable unqualified
            toPoint: overlay.target
            // qmllint enable unqualified
            ext: flight.modelData.ext
        }
    }
}

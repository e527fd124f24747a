import QtQuick
import Quorvel

// The capsule that edits the cover of an entry that takes one.
FilePropertiesCapsule {
    id: coverCapsule
    required property FilePropertiesModel source
    objectName: "propertiesCover"
    visible: coverCapsule.source.showsCoverActions && coverCapsule.source.hasEditCover
    asset: "client_cover"
    title: coverCapsule.source.coverTitle
    onClicked: coverCapsule.source.editCover()
}

import QtQuick
import Quorvel

// `TagsPage`: the tags page as the window shows it, the open label's files in a file list over
// the page's list of them.
TagsView {
    id: root

    // qmllint disable unqualified
    labelFiles: Component {
        FilesView {
            model: root.page.files as FilesViewModel
            allowsDuplicateLookup: false
            handlesGlobalCommands: true
        }
    }
    // qmllint enable unqualified
}

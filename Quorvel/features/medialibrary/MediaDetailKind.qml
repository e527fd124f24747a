import QtQuick
import Quorvel

// `MediaDetailKind`: what one library's detail page says and shows differently from the other's,
// read by MediaDetailView: the names of its parts, its words, its looks and the pieces it draws
// its own way (given as components made in the library's view). The defaults are the plain looks
// of the shared pieces.
QtObject {
    // "listen" or "watch": the covers' look and the prefix of the parts' object names.
    required property string library

    // Words.
    // The file menu's item that takes a file out of the entry ("移出听单").
    required property string removeFileText
    // The file menu's removal is drawn in the danger colour.
    property bool removeFileInDanger: false

    // Looks.
    // Icons follow the text size (else they keep their point sizes).
    property bool scalesIcons: false
    // The page's fill is the window background itself (else the content surface's, which
    // follows the system).
    property bool fillsWindowBackground: false
    // The fill of a current file-view mode button.
    property color currentModeFill: Colors.cardBackground
    // The file-view mode buttons sit on a grey pill.
    property bool modesOnPill: false
    // The sort button ends with a chevron.
    property bool sortChevron: false
    // The scroll bar stays shown while the page scrolls (else it shows as needed).
    property bool scrollBarAlwaysShown: false
    // The loading indicator of the top bar: its size and scale, and whether it says "加载中…".
    property real loadingSize: 20
    property real loadingScale: 1
    property bool loadingSpoken: false
    // The fill under the cover, and whether its focus frame is drawn over the cover.
    property color coverFill: Qt.rgba(0.5, 0.5, 0.5, 0.12)
    property bool coverFrameOnTop: false
    // The facts' labels end in "："; their size.
    property bool factLabelColon: false
    property real factLabelSize: 12
    // The facts' flow's name after the prefix ("Meta", "Facts").
    property string factsName: "Meta"
    // The ratings are set off by a line above them.
    property bool ratingsDivided: false
    // The tabs' spacing and the height of their row (0: their own).
    property real tabSpacing: 16
    property real tabRowHeight: 0
    // Rows of the file list sized by their padding (else 60 points high, their insets inside).
    property bool paddedFileRows: false
    // No files: a plain line, or a loading line and an empty state that says what to add.
    property bool filesEmptyState: false
    property string filesEmptyDesc: ""

    // The description's toggle and spacing.
    property string descriptionMore: qsTr("展开")
    property real descriptionToggleSize: 12
    property real descriptionLineSpacing: 0
    property real descriptionSpacing: 4

    // The people's chips.
    property string peopleHeading: ""
    property real peopleChipRadius: 6
    property color peopleChipFill: Colors.hoverFill
    property bool peopleRoleInParentheses: false
    property real peopleRoleSize: 11
    property color peopleRoleColor: Colors.textTertiary
    property real peopleNameRoleSpacing: 6

    // Pieces the library draws its own way. Each is made in the library's view, which reaches its
    // page and the view from there.
    // The cover inside the cover button (the play badge is the view's).
    required property Component cover
    // The "更多" panel under its button, open while the view's `showMorePanel`.
    required property Component morePanel
    // One tab: given `title`, `count`, `selected`, it sends `clicked`.
    required property Component tab
    // One cell of the file grid (a Repeater's delegate over the page's rows).
    required property Component fileGridCell
    // The related entries (shown on their tab).
    required property Component relatedEntries
    // The action bar (shown once the entry has loaded).
    required property Component actionBar
}

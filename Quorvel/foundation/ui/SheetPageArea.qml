import QtQuick
import Quorvel

// `SheetPageArea`: the place a sheet leaves for a web page below a heading of its own, and the
// page's window over it (`PageWindowArea`). The page is a dialog of its own on the accessibility
// bus, named as the sheet's heading, as its window is; Esc in the page and the window manager's
// close of its window tell `dismissed`: the sheet does what its close button does.
PageWindowArea {
    // The page's name on the accessibility bus (the sheet's heading), its window's and its dialog's.
    property string dialogName: ""

    pageName: dialogName
}

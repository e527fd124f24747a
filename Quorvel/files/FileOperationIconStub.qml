import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Stand-in for the row control of the same name without "Stub", built apart: drawn as its
// Part says, with the same properties (a click is the button's `clicked`). The merge replaces
// it with the real control.
ClientIcon {
    required property string name
    asset: name
    color: Colors.iconSecondary
}

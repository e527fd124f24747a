// What the benchmarks of the preview's plain text view share: the view as the preview window
// holds it, over the file of its `source`, in an item that fills the benchmark's window.
#pragma once

#include <QByteArray>

namespace bench {

// The plain text view is named "text".
inline const QByteArray kPlainTextHost = R"(
import QtQuick
import Quorvel
Item {
    property url source
    PlainTextView { objectName: "text"; anchors.fill: parent; source: parent.source }
})";

} // namespace bench

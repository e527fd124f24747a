import QtQuick

// A line between the more panel's sections.
Rectangle { height: 1; color: Qt.rgba(1, 1, 1, 0.1) }

import QtQuick

// `FlowLayout`: places its children left to right at their sizes, `spacing` apart, and wraps
// to a new row (also `spacing` below) when the width is used up.
Flow {
    spacing: 6
}

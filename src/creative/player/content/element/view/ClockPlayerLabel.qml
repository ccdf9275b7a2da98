import QtQuick
import Tolmaren

// The clock's label: filling the content layer (at least 10 x 10, as the
// view), never elided; the clock's text style says the rest.
StyledText {
    anchors.fill: parent
    elide: Text.ElideNone
}

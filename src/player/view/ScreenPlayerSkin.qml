import QtQuick
import Tolmaren

// The screen player: its background, and above it the container that shows
// the current element.
Item {
    property ScreenPlayer hostComponent

    Rectangle {
        anchors.fill: parent
        color: {
            const c = hostComponent ? hostComponent.backgroundColor : 0
            return Qt.rgba(((c >> 16) & 255) / 255, ((c >> 8) & 255) / 255, (c & 255) / 255, 1)
        }
    }
    Item {
        objectName: "playlistElementConteiner"
        anchors.fill: parent
    }
}

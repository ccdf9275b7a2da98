import QtQuick
import Tolmaren

// The playlist component shows nothing.
Item {
    property ScreenPlayerPlaylist hostComponent
    implicitWidth: 1
    implicitHeight: 1
}

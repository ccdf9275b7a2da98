import QtQuick
import Tolmaren

// The video element's skin: the screen player's video element over the
// element's content area.
CreativePlayerSkin {
    VideoElement {
        objectName: "videoElement"
        anchors.fill: parent
    }
}

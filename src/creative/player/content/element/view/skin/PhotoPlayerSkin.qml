import QtQuick
import Tolmaren

// The photo element's skin: the picture element over the element's content
// area.
CreativePlayerSkin {
    ImageElement {
        objectName: "imageElement"
        anchors.fill: parent
    }
}

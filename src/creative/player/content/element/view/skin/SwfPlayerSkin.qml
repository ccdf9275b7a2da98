import QtQuick
import Tolmaren

// The movie element's skin: the movie display over the element's content
// area.
CreativePlayerSkin {
    SwfDisplay {
        objectName: "swfDisplay"
        anchors.fill: parent
    }
}

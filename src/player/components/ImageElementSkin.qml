import QtQuick
import Tolmaren

// The picture element: the picture, and the loading indicator over it while
// the element shows it.
Item {
    property ImageElement hostComponent
    implicitWidth: 1
    implicitHeight: 1

    ImageControl {
        objectName: "imageContainer"
        anchors.fill: parent
    }
    LoadingIndicator {
        objectName: "lbLoading"
    }
}

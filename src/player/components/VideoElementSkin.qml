import QtQuick
import Tolmaren

// The video element: the stream loader, and the loading indicator over it
// while the element shows it.
Item {
    property VideoElement hostComponent
    implicitWidth: 1
    implicitHeight: 1

    VideoLoader {
        objectName: "videoContainer"
        anchors.fill: parent
    }
    LoadingIndicator {
        objectName: "lbLoading"
    }
}

import QtQuick
import Tolmaren

// The waiting picture that elements show while their content loads: the
// loading animation centred over a backdrop that covers the parent. It starts
// hidden; its owner shows and hides it.
Item {
    id: indicator
    visible: false
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    Rectangle {
        objectName: "backdrop"
        anchors.fill: parent
        color: "#000000"
        opacity: 0.5
    }
    LoadingAnimation {
        objectName: "animation"
        anchors.centerIn: parent
        width: 150
        height: 150
    }
}

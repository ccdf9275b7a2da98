import QtQuick
import QtQuick.Window

Window {
    width: 800
    height: 600
    visible: true
    color: "black"
    title: "Tolmaren"
    Text {
        anchors.centerIn: parent
        color: "white"
        text: "Tolmaren"
        font.pixelSize: 32
    }
}

import QtQuick
import Tolmaren

// The game element's error screen: its text, plain, in a framed box.
Item {
    id: skin
    property ErrorScreen hostComponent

    width: 973
    height: 566

    Rectangle {
        anchors.fill: parent
        color: "#1c1c22"
        border.color: "#c0392b"
        border.width: 3
        radius: 12
    }
    Text {
        objectName: "text"
        anchors.fill: parent
        anchors.margins: 40
        text: skin.hostComponent ? skin.hostComponent.text : ""
        textFormat: Text.PlainText
        color: "#ffffff"
        font.pixelSize: 26
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}

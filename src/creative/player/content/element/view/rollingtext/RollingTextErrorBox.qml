import QtQuick
import Tolmaren

// The box over a rolling-text element in its "error" state, showing the
// element's error text.
Rectangle {
    id: box
    property RollingTextBasePlayer host

    color: "#cc000000"

    Text {
        objectName: "errorLabel"
        anchors.fill: parent
        anchors.margins: 8
        text: box.host.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: "#ffffff"
        font.pixelSize: 16
    }
}

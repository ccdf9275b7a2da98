import QtQuick

// A text overlay over the whole of its parent that shows an element's error
// message. It starts hidden; its owner sets errorMsg and shows it.
Item {
    id: display
    property var errorMsg: null
    visible: false
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    Item {
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            color: "#000000"
            opacity: 0.6
        }
        Text {
            objectName: "errorMsgLabel"
            anchors.fill: parent
            anchors.margins: 8
            text: display.errorMsg === null || display.errorMsg === undefined ? "" : String(display.errorMsg)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: "#ffffff"
            font.pixelSize: 16
        }
    }
}

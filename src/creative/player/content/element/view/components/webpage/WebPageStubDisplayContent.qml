import QtQuick
import Tolmaren

// The look of the web-page placeholder: a backdrop, a picture of a web page,
// the message and the page's address, which a tap opens.
Item {
    id: stub
    required property WebPageStubDisplay host

    Rectangle {
        objectName: "backdrop"
        anchors.fill: parent
        color: "#e8e8e8"
    }
    Column {
        anchors.centerIn: parent
        width: parent.width - 20
        spacing: 8

        Image {
            objectName: "picture"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 46
            height: 46
            sourceSize.width: 46
            sourceSize.height: 46
            source: "webpage.svg"
        }
        Text {
            objectName: "stubMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: "#333333"
            font.pixelSize: 16
            text: stub.host.message
        }
        Text {
            id: link
            objectName: "urlLink"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
            textFormat: Text.PlainText
            color: "#1a4fb0"
            font.pixelSize: 14
            font.underline: true
            text: stub.host.location

            TapHandler {
                onTapped: stub.host.openLink(link.text)
            }
        }
    }
}

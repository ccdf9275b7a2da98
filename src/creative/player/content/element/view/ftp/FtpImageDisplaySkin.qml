import QtQuick
import Tolmaren

// The FTP gallery's display: the picture, and over it the loading group
// (indicator, text and bar) in the "loading" state or the error line in the
// "error" state. Texts come from outside: plain and elided.
Item {
    id: skin
    property FtpImageDisplay hostComponent
    readonly property FtpImageDisplay host: skin.hostComponent

    ImageControl {
        objectName: "imageDisplay"
        anchors.fill: parent
    }

    Item {
        id: loadingGroup
        anchors.fill: parent
        visible: false

        LoadingIndicator {
            objectName: "load"
            visible: skin.host ? skin.host.isLoading : false
        }
        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            spacing: 4

            Text {
                objectName: "loadingLabel"
                width: parent.width
                text: skin.host ? skin.host.loadingText : ""
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                horizontalAlignment: Text.AlignHCenter
                color: "#ffffff"
                font.pixelSize: 16
            }
            Rectangle {
                objectName: "progressBar"
                width: parent.width
                height: 6
                color: "#40ffffff"
                visible: skin.host ? skin.host.progress > 0 : false

                Rectangle {
                    width: parent.width * (skin.host ? skin.host.progress : 0)
                    height: parent.height
                    color: "#ffffff"
                }
            }
        }
    }

    Item {
        id: errorGroup
        anchors.fill: parent
        visible: false

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: errorLabel.implicitHeight + 16
            color: "#000000"
            opacity: 0.6
        }
        Text {
            id: errorLabel
            objectName: "errorLabel"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            text: skin.host ? skin.host.errorText : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 3
            horizontalAlignment: Text.AlignHCenter
            color: "#ffffff"
            font.pixelSize: 16
        }
    }

    states: [
        State { name: "normal" },
        State {
            name: "loading"
            PropertyChanges { target: loadingGroup; visible: true }
        },
        State {
            name: "error"
            PropertyChanges { target: errorGroup; visible: true }
        }
    ]
}

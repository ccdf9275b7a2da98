import QtQuick
import Tolmaren

// The video-service loader's skin: the letterboxed player box (a backdrop and
// the control the player's view is placed into), the error label over a
// dimming backdrop in the "error" state, and the loading indicator on top.
Item {
    id: skin
    property YouTubeLoader hostComponent

    Item {
        objectName: "loaderGroup"

        Rectangle {
            objectName: "backdrop"
            anchors.fill: parent
            color: "#000000"
        }
        Item {
            objectName: "loaderControl"
        }
    }
    // Keeps the error text readable over the picture of the video.
    Rectangle {
        objectName: "errorBackdrop"
        visible: skin.state === "error"
        anchors.fill: parent
        color: "#000000"
        opacity: 0.6
    }
    Text {
        objectName: "errorLabel"
        visible: skin.state === "error"
        anchors.fill: parent
        anchors.margins: 8
        text: skin.hostComponent ? skin.hostComponent.errorText : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: "#ffffff"
        font.pixelSize: 16
    }
    // Not over an error: its text stays readable while a countdown runs.
    LoadingIndicator {
        objectName: "lbLoading"
        visible: skin.hostComponent ? skin.hostComponent.loadingVisible && skin.state !== "error" : false
    }

    states: [
        State { name: "stopped" },
        State { name: "playing" },
        State { name: "error" }
    ]
}

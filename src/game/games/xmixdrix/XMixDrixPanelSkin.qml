import QtQuick
import Tolmaren

// The Tic Tac Toe panel, 973 x 566, our own artwork. Bands from the back:
// the backdrop with the grid, the marks ("discLayer"), then the message,
// seat labels with their turn pointers, countdown and QR code. The panel
// adds the winning highlights above the skin.
Item {
    id: skin
    property XMixDrixPanel hostComponent

    width: 973
    height: 566

    // background: the backdrop and the grid of the nine cells.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#22114a" }
            GradientStop { position: 1; color: "#0c0624" }
        }
        Repeater {
            model: 4
            Rectangle {
                required property int index
                x: index < 2 ? 41 + (index + 1) * 174 - 16 : 41
                y: index < 2 ? 40 : 40 + (index - 1) * 174 - 14
                width: index < 2 ? 8 : 496
                height: index < 2 ? 501 : 8
                radius: 4
                color: "#8c7cf0"
            }
        }
    }

    Item {
        objectName: "discLayer"
        anchors.fill: parent
    }

    Rectangle {
        x: 580; y: 30
        width: 375; height: 95
        radius: 12
        color: "#170b36"
        border.color: "#6a58d8"
        border.width: 2
        Text {
            objectName: "msg"
            anchors.fill: parent
            anchors.margins: 12
            text: skin.hostComponent ? skin.hostComponent.message : ""
            textFormat: Text.PlainText
            color: "#ffffff"
            font.pixelSize: 20
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    Repeater {
        model: 2
        Rectangle {
            required property int index
            x: 580; y: 140 + index * 102
            width: 375; height: 90
            radius: 12
            color: "#241456"
            border.color: "#6a58d8"
            border.width: 2
        }
    }
    Text {
        objectName: "lblPlayer1"
        x: 640; y: 158
        width: 300; height: 53
        text: skin.hostComponent ? skin.hostComponent.player1Name : ""
        textFormat: Text.PlainText
        color: "#ffffff"
        font.pixelSize: 26
        maximumLineCount: 1
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    Text {
        objectName: "lblPlayer2"
        x: 640; y: 260
        width: 300; height: 53
        text: skin.hostComponent ? skin.hostComponent.player2Name : ""
        textFormat: Text.PlainText
        color: "#ffffff"
        font.pixelSize: 26
        maximumLineCount: 1
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    // selectionPointer: the turn pointers of the two seats.
    Repeater {
        model: 2
        Text {
            required property int index
            objectName: index === 0 ? "imgPlayer1Turn" : "imgPlayer2Turn"
            x: 596; y: 158 + index * 102
            width: 36; height: 53
            text: "\u25B6"
            color: "#ffd84a"
            font.pixelSize: 30
            verticalAlignment: Text.AlignVCenter
            // Qt 6.4's qmllint does not see this document's ids inside an inline
            // component (they resolve at run time); such lines carry a lint directive.
            visible: skin.hostComponent ? (index === 0 ? skin.hostComponent.player1Turn : skin.hostComponent.player2Turn) : false // qmllint disable unqualified
        }
    }
    Rectangle {
        x: 580; y: 344
        width: 375; height: 44
        radius: 12
        color: "#170b36"
        border.color: "#6a58d8"
        border.width: 2
        Text {
            x: 14
            height: parent.height
            text: "Time left"
            color: "#b9aef0"
            font.pixelSize: 20
            verticalAlignment: Text.AlignVCenter
        }
        Text {
            objectName: "lblTimeout"
            anchors.right: parent.right
            anchors.rightMargin: 16
            height: parent.height
            text: skin.hostComponent ? skin.hostComponent.timeoutText : ""
            textFormat: Text.PlainText
            color: "#ffd84a"
            font.pixelSize: 30
            font.bold: true
            verticalAlignment: Text.AlignVCenter
        }
    }
    Rectangle {
        x: 580; y: 398
        width: 375; height: 148
        radius: 12
        color: "#241456"
        border.color: "#6a58d8"
        border.width: 2
        Rectangle {
            x: 8; y: 8
            width: 132; height: 132
            color: "#ffffff"
            ImageControl {
                objectName: "qrImg"
                anchors.fill: parent
                anchors.margins: 2
            }
        }
        Text {
            x: 152; y: 8
            width: 210; height: 132
            text: "Scan to join\nwith your phone"
            color: "#ffffff"
            font.pixelSize: 22
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignVCenter
        }
    }
}

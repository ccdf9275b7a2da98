import QtQuick
import Tolmaren

// The Four In A Row panel, 973 x 566, our own artwork. Bands from the back:
// the backdrop and the board with its holes, the discs, then the message,
// seat labels, countdown and QR code, the turn indicators, and the winning
// highlights. The board's geometry is here alone: the panel gives each disc
// its column and row (a fraction while it falls, negative above the board).
Item {
    id: skin
    property FourPanel hostComponent

    // Where column 0 and row 0 stand, the step from one cell to the next,
    // and the sizes of a disc and of a glowing one (centred on the disc).
    readonly property real col0: 72
    readonly property real row0: 185
    readonly property real cellX: 76.3
    readonly property real cellY: 58.4
    readonly property real discSize: 53
    readonly property real glowSize: 75
    readonly property real glowOffset: (glowSize - discSize) / 2

    width: 973
    height: 566

    // bg_maincol: the backdrop.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#10284a" }
            GradientStop { position: 1; color: "#061326" }
        }
    }
    // fourinrow: the title.
    Text {
        x: 56; y: 28
        width: 542; height: 60
        text: "FOUR IN A ROW"
        color: "#ffd84a"
        font.pixelSize: 44
        font.bold: true
        font.letterSpacing: 4
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    // gameboard: the board with its 7 x 6 holes, where the discs land.
    Rectangle {
        x: 56; y: 170
        width: 543; height: 376
        radius: 18
        color: "#1f5fc4"
        border.color: "#0d3a86"
        border.width: 4
    }
    Repeater {
        model: 42
        Rectangle {
            required property int index
            x: skin.col0 + Math.floor(index / 6) * skin.cellX // qmllint disable unqualified
            y: skin.row0 + (index % 6) * skin.cellY // qmllint disable unqualified
            width: skin.discSize; height: skin.discSize // qmllint disable unqualified
            radius: width / 2
            color: "#0a1d3d"
            border.color: "#154a9e"
            border.width: 2
        }
    }

    // The discs, the cursor's among them.
    Repeater {
        model: skin.hostComponent ? skin.hostComponent.discs : null
        Item {
            id: disc
            objectName: "disc"
            required property int column
            required property real row
            required property int color
            required property bool glow
            visible: !glow
            x: skin.col0 + column * skin.cellX - (glow ? skin.glowOffset : 0) // qmllint disable unqualified
            y: skin.row0 + row * skin.cellY - (glow ? skin.glowOffset : 0) // qmllint disable unqualified
            width: glow ? skin.glowSize : skin.discSize // qmllint disable unqualified
            height: width
            FourDiscImage {
                anchors.fill: parent
                color: disc.color
                glow: disc.glow
            }
        }
    }

    // textbox: the message line.
    Rectangle {
        x: 620; y: 30
        width: 335; height: 95
        radius: 12
        color: "#0b1c36"
        border.color: "#2d5fa8"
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
    // The seats, each with its turn indicator at the card's left.
    Repeater {
        model: 2
        Rectangle {
            required property int index
            x: 620; y: 140 + index * 102
            width: 335; height: 90
            radius: 12
            color: "#132c52"
            border.color: "#2d5fa8"
            border.width: 2
        }
    }
    Text {
        objectName: "lblPlayer1"
        x: 710; y: 160
        width: 232; height: 53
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
        x: 710; y: 262
        width: 232; height: 53
        text: skin.hostComponent ? skin.hostComponent.player2Name : ""
        textFormat: Text.PlainText
        color: "#ffffff"
        font.pixelSize: 26
        maximumLineCount: 1
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    // bg_clock: the seconds left of the turn.
    Rectangle {
        x: 620; y: 344
        width: 335; height: 44
        radius: 12
        color: "#0b1c36"
        border.color: "#2d5fa8"
        border.width: 2
        Text {
            x: 14
            height: parent.height
            text: "Time left"
            color: "#9fb6dc"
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
    // scantojoin: the QR code with its invitation.
    Rectangle {
        x: 620; y: 398
        width: 335; height: 148
        radius: 12
        color: "#132c52"
        border.color: "#2d5fa8"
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
            width: 170; height: 132
            text: "Scan to join\nwith your phone"
            color: "#ffffff"
            font.pixelSize: 22
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignVCenter
        }
    }
    // The turn indicators beside the seat labels: the seat to move glows.
    Repeater {
        model: 2
        FourDiscImage {
            required property int index
            objectName: index === 0 ? "imgPlayer1Turn" : "imgPlayer2Turn"
            color: index
            glow: skin.hostComponent ? (index === 0 ? skin.hostComponent.player1Turn : skin.hostComponent.player2Turn) : false // qmllint disable unqualified
            x: 640 - (glow ? skin.glowOffset : 0) // qmllint disable unqualified
            y: 160 + index * 102 - (glow ? skin.glowOffset : 0) // qmllint disable unqualified
            width: glow ? skin.glowSize : skin.discSize // qmllint disable unqualified
            height: width
        }
    }
    // The winning highlights, above everything.
    Repeater {
        model: skin.hostComponent ? skin.hostComponent.discs : null
        Item {
            id: highlight
            objectName: "highlight"
            required property int column
            required property real row
            required property int color
            required property bool glow
            visible: glow
            x: skin.col0 + column * skin.cellX - (glow ? skin.glowOffset : 0) // qmllint disable unqualified
            y: skin.row0 + row * skin.cellY - (glow ? skin.glowOffset : 0) // qmllint disable unqualified
            width: glow ? skin.glowSize : skin.discSize // qmllint disable unqualified
            height: width
            FourDiscImage {
                anchors.fill: parent
                color: highlight.color
                glow: highlight.glow
            }
        }
    }
}

import QtQuick
import Tolmaren

// The Tic Tac Toe panel, 973 x 566, our own artwork. Bands from the back:
// the backdrop with the grid, the marks, then the message, seat labels with
// their turn pointers, countdown and QR code, and the winning highlights.
// The board's geometry is here alone: the panel gives each mark its cell.
Item {
    id: skin
    property XMixDrixPanel hostComponent

    // Where the top-left cell's mark stands, the step from one cell to the
    // next, and a mark's size.
    readonly property real col0: 41
    readonly property real row0: 40
    readonly property real cell: 174
    readonly property real markWidth: 148
    readonly property real markHeight: 153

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
                x: index < 2 ? skin.col0 + (index + 1) * skin.cell - 16 : skin.col0 // qmllint disable unqualified
                y: index < 2 ? skin.row0 : skin.row0 + (index - 1) * skin.cell - 14 // qmllint disable unqualified
                width: index < 2 ? 8 : 2 * skin.cell + skin.markWidth // qmllint disable unqualified
                height: index < 2 ? 2 * skin.cell + skin.markHeight : 8 // qmllint disable unqualified
                radius: 4
                color: "#8c7cf0"
            }
        }
    }

    // The marks, the cursor's among them.
    Repeater {
        model: skin.hostComponent ? skin.hostComponent.discs : null
        Item {
            id: mark
            objectName: "disc"
            required property int column
            required property real row
            required property int color
            required property bool glow
            visible: !glow
            x: skin.col0 + column * skin.cell // qmllint disable unqualified
            y: skin.row0 + row * skin.cell // qmllint disable unqualified
            width: skin.markWidth // qmllint disable unqualified
            height: skin.markHeight // qmllint disable unqualified
            XMixDrixDiscImage {
                anchors.fill: parent
                color: mark.color
                glow: mark.glow
            }
        }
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
            x: skin.col0 + column * skin.cell // qmllint disable unqualified
            y: skin.row0 + row * skin.cell // qmllint disable unqualified
            width: skin.markWidth // qmllint disable unqualified
            height: skin.markHeight // qmllint disable unqualified
            XMixDrixDiscImage {
                anchors.fill: parent
                color: highlight.color
                glow: highlight.glow
            }
        }
    }
}

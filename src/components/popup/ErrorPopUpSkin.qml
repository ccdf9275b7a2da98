import QtQuick
import Tolmaren

Item {
    id: skin
    property ErrorPopUp hostComponent
    readonly property bool withControlBar: state.endsWith("WithControlBar")
    readonly property real radius: hostComponent ? hostComponent.cornerRadius : 0
    readonly property bool borderShown: hostComponent ? hostComponent.borderVisible : true
    property real shadowOpacity: 0.32
    property real shadowDistance: 10

    implicitWidth: Math.max(76, Math.ceil(Math.max(messageDisplay.implicitWidth + 32, btnOK.width + 32, titleBar.implicitWidth)) + 2)
    implicitHeight: Math.max(76, Math.ceil(titleBar.height + contentGroup.implicitHeight + controlBarGroup.height) + 2)
    state: "normal"

    RoundedBox {
        id: dropShadow
        objectName: "dropShadow"
        x: skin.shadowDistance * 0.7
        y: skin.shadowDistance * 0.7
        width: skin.width
        height: skin.height
        topRadius: skin.radius
        bottomRadius: skin.withControlBar ? skin.radius : 0
        color: "black"
        opacity: skin.shadowOpacity
        visible: skin.hostComponent ? skin.hostComponent.dropShadowVisible : true
    }
    RoundedBox {
        id: border
        objectName: "border"
        anchors.fill: parent
        outline: true
        topRadius: skin.radius
        bottomRadius: skin.withControlBar ? skin.radius : 0
        color: skin.hostComponent ? skin.hostComponent.borderColor : "gray"
        opacity: skin.hostComponent ? skin.hostComponent.borderAlpha : 1
        visible: skin.borderShown
    }
    RoundedBox {
        id: background
        objectName: "background"
        anchors.fill: parent
        anchors.margins: skin.borderShown ? 1 : 0
        topRadius: Math.max(0, skin.radius - anchors.margins)
        bottomRadius: skin.withControlBar ? Math.max(0, skin.radius - anchors.margins) : 0
        color: skin.hostComponent ? skin.hostComponent.backgroundColor : "white"
        opacity: skin.hostComponent ? skin.hostComponent.backgroundAlpha : 1
    }

    Item {
        id: titleBar
        x: 1
        y: 1
        width: skin.width - 2
        height: 34
        implicitWidth: titleDisplay.implicitWidth + closeButton.width + 36

        MouseArea {
            id: moveArea
            objectName: "moveArea"
            anchors.fill: parent
            drag.target: skin.hostComponent
        }
        Text {
            id: titleDisplay
            objectName: "titleDisplay"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: skin.hostComponent ? skin.hostComponent.title : ""
            textFormat: Text.PlainText
            color: "#202020"
            font.pixelSize: 16
            font.bold: true
        }
        CustomButton {
            id: closeButton
            objectName: "closeButton"
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            label: "\u00d7"
        }
    }

    Column {
        id: contentGroup
        objectName: "contentGroup"
        x: 1
        y: titleBar.y + titleBar.height
        width: skin.width - 2
        topPadding: 6
        bottomPadding: 14
        spacing: 14

        Text {
            id: messageDisplay
            objectName: "messageDisplay"
            x: 16
            text: skin.hostComponent ? skin.hostComponent.message : ""
            textFormat: Text.PlainText
            color: "#202020"
            font.pixelSize: 15
        }
        CustomButton {
            id: btnOK
            objectName: "btnOK"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(80, implicitWidth)
            label: "OK"
        }
    }

    Item {
        id: controlBarGroup
        objectName: "controlBarGroup"
        anchors.bottom: parent.bottom
        width: parent.width
        height: skin.withControlBar ? 40 : 0
        visible: skin.withControlBar
    }

    states: [
        State { name: "normal" },
        State {
            name: "inactive"
            PropertyChanges { target: skin; shadowOpacity: 0.22; shadowDistance: 7 }
        },
        State {
            name: "disabled"
            PropertyChanges { target: skin; opacity: 0.5 }
        },
        State { name: "normalWithControlBar" },
        State {
            name: "inactiveWithControlBar"
            PropertyChanges { target: skin; shadowOpacity: 0.22; shadowDistance: 7 }
        },
        State {
            name: "disabledWithControlBar"
            PropertyChanges { target: skin; opacity: 0.5 }
        }
    ]
}

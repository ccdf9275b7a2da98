import QtQuick
import Tolmaren

Item {
    id: skin
    property CustomButton hostComponent
    readonly property bool over: hostComponent ? hostComponent.hovered : false

    implicitWidth: Math.max(21, content.implicitWidth + 28)
    implicitHeight: Math.max(21, content.implicitHeight + 16)
    state: "up"

    Rectangle {
        id: upFace
        anchors.fill: parent
        radius: 6
        border.color: "#1d4f8a"
        gradient: Gradient {
            GradientStop { position: 0; color: "#4d94e0" }
            GradientStop { position: 1; color: "#2f6db3" }
        }
    }
    Rectangle {
        id: overFace
        anchors.fill: parent
        radius: 6
        visible: false
        border.color: "#1d4f8a"
        gradient: Gradient {
            GradientStop { position: 0; color: "#66a8ee" }
            GradientStop { position: 1; color: "#3b7ec6" }
        }
    }
    Rectangle {
        id: downFace
        anchors.fill: parent
        radius: 6
        visible: false
        border.color: "#163d6b"
        gradient: Gradient {
            GradientStop { position: 0; color: "#25598f" }
            GradientStop { position: 1; color: "#2f6db3" }
        }
    }
    // In front of the "up" face, behind the label.
    Rectangle {
        id: disabledCover
        anchors.fill: parent
        radius: 6
        visible: false
        color: "#99808080"
    }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        Image {
            id: iconDisplay
            objectName: "iconDisplay"
            anchors.verticalCenter: parent.verticalCenter
            source: !skin.hostComponent ? ""
                : (skin.over && skin.hostComponent.iconOverSource != "") ? skin.hostComponent.iconOverSource
                : skin.hostComponent.iconSource
            visible: source != ""
        }
        Text {
            id: labelDisplay
            objectName: "labelDisplay"
            anchors.verticalCenter: parent.verticalCenter
            text: skin.hostComponent ? skin.hostComponent.label : ""
            textFormat: Text.PlainText
            visible: text !== ""
            color: "white"
            font.pixelSize: 18
            font.bold: true
        }
    }

    states: [
        State { name: "up" },
        State {
            name: "over"
            PropertyChanges { target: upFace; visible: false }
            PropertyChanges { target: overFace; visible: true }
        },
        State {
            name: "down"
            PropertyChanges { target: upFace; visible: false }
            PropertyChanges { target: downFace; visible: true }
        },
        State {
            name: "disabled"
            PropertyChanges { target: disabledCover; visible: true }
        }
    ]
}

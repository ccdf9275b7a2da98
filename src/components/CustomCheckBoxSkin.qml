import QtQuick
import Tolmaren

Item {
    id: skin
    property CustomCheckBox hostComponent
    readonly property bool selectedStates: state.endsWith("AndSelected")
    readonly property bool overStates: state.startsWith("over")
    readonly property bool downStates: state.startsWith("down")
    readonly property bool disabledStates: state.startsWith("disabled")

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(box.height + 4, labelDisplay.implicitHeight)
    state: "up"
    opacity: disabledStates ? 0.5 : 1

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Item {
            width: box.width + 4
            height: box.height + 4
            anchors.verticalCenter: parent.verticalCenter
            // The focus ring surrounds the box only.
            Rectangle {
                anchors.fill: parent
                radius: 5
                color: "transparent"
                border.color: "#4d94e0"
                border.width: 2
                visible: skin.hostComponent ? skin.hostComponent.activeFocus : false
            }
            Rectangle {
                id: box
                x: 2
                y: 2
                width: 22
                height: 22
                radius: 3
                border.color: skin.overStates ? "#66a8ee" : "#a0a0a0"
                color: skin.downStates ? "#c8c8c8" : "#f4f4f4"

                Item {
                    id: checkDisplay
                    objectName: "checkDisplay"
                    anchors.centerIn: parent
                    width: 14
                    height: 14
                    visible: skin.selectedStates
                    Rectangle {
                        x: 1; y: 6; width: 6; height: 3
                        rotation: 45
                        color: "#2f6db3"
                    }
                    Rectangle {
                        x: 4; y: 5; width: 11; height: 3
                        rotation: -50
                        color: "#2f6db3"
                    }
                }
            }
        }
        Text {
            id: labelDisplay
            objectName: "labelDisplay"
            anchors.verticalCenter: parent.verticalCenter
            text: skin.hostComponent ? skin.hostComponent.label : ""
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 16
        }
    }

    states: [
        State { name: "up" },
        State { name: "over" },
        State { name: "down" },
        State { name: "disabled" },
        State { name: "upAndSelected" },
        State { name: "overAndSelected" },
        State { name: "downAndSelected" },
        State {
            name: "disabledAndSelected"
            PropertyChanges { target: checkDisplay; anchors.horizontalCenterOffset: 1; anchors.verticalCenterOffset: 1 }
        }
    ]
}

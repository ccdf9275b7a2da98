import QtQuick
import Tolmaren

Item {
    id: skin
    property PlayerLogo hostComponent
    // Each state's content is made when the state is first entered.
    property bool defaultMade: false
    property bool brandlessMade: false

    implicitWidth: 96
    implicitHeight: 96

    Loader {
        anchors.fill: parent
        active: skin.defaultMade
        visible: skin.state === "defaultBrand"
        sourceComponent: Item {
            objectName: "defaultLogo"
            Rectangle {
                objectName: "Sign"
                anchors.centerIn: parent
                width: Math.min(parent.width, parent.height)
                height: width
                radius: width * 0.2
                color: "#2f6db3"
                Rectangle {
                    x: parent.width * 0.2
                    y: parent.height * 0.22
                    width: parent.width * 0.6
                    height: parent.height * 0.14
                    color: "white"
                }
                Rectangle {
                    x: parent.width * 0.43
                    y: parent.height * 0.22
                    width: parent.width * 0.14
                    height: parent.height * 0.58
                    color: "white"
                }
            }
            MouseArea {
                anchors.fill: parent
                // Qt 6.4's qmllint does not see this document's ids inside an inline
                // component (they resolve at run time); such lines carry a lint directive.
                onClicked: skin.hostComponent.openHomePage() // qmllint disable unqualified
            }
        }
    }
    Loader {
        anchors.fill: parent
        active: skin.brandlessMade
        visible: skin.state === "brandless"
        sourceComponent: Image {
            objectName: "brandlessLogo"
            source: skin.hostComponent ? skin.hostComponent.brandlessLogo : "" // qmllint disable unqualified
            fillMode: Image.PreserveAspectFit
            sourceSize.width: width
            sourceSize.height: height
        }
    }

    states: [
        State {
            name: "defaultBrand"
            // Qt 6.4's qmllint takes a state script's statement for a value to assign.
            StateChangeScript { script: skin.defaultMade = true } // qmllint disable type
        },
        State {
            name: "brandless"
            StateChangeScript { script: skin.brandlessMade = true } // qmllint disable type
        }
    ]
}

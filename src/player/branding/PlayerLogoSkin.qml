import QtQuick

Item {
    id: skin
    property QtObject hostComponent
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
                onClicked: skin.hostComponent.openHomePage()
            }
        }
    }
    Loader {
        anchors.fill: parent
        active: skin.brandlessMade
        visible: skin.state === "brandless"
        sourceComponent: Image {
            objectName: "brandlessLogo"
            source: skin.hostComponent ? skin.hostComponent.brandlessLogo : ""
            fillMode: Image.PreserveAspectFit
            sourceSize.width: width
            sourceSize.height: height
        }
    }

    states: [
        State {
            name: "defaultBrand"
            StateChangeScript { script: skin.defaultMade = true }
        },
        State {
            name: "brandless"
            StateChangeScript { script: skin.brandlessMade = true }
        }
    ]
}

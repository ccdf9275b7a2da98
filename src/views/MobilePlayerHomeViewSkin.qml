import QtQuick
import Tolmaren

Rectangle {
    id: skin
    property MobilePlayerHomeView hostComponent
    readonly property PlayerBranding branding: hostComponent ? hostComponent.branding : null

    color: "black"

    Column {
        id: column
        x: Math.round((skin.width - width) / 2)
        y: Math.round(Math.max(16, (skin.height - height) / 2))
        width: Math.min(560, skin.width - 32)
        spacing: 18

        Row {
            spacing: 18
            PlayerLogo {
                id: logo
                objectName: "logo"
                width: 72
                height: 72
            }
            Text {
                id: mainLabelDisplay
                objectName: "mainLabelDisplay"
                anchors.verticalCenter: logo.verticalCenter
                text: skin.branding ? skin.branding.mainLabel : ""
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 40
                font.bold: true
            }
        }
        Text {
            objectName: "screenKeyLabel"
            text: "Screen key"
            textFormat: Text.PlainText
            color: "#d0d0d0"
            font.pixelSize: 16
        }
        CustomTextInput {
            id: tiScreenKey
            objectName: "tiScreenKey"
            width: column.width
            height: 40
            prompt: "Type or paste the screen key"
        }
        CustomCheckBox {
            id: cbRunAutomatically
            objectName: "cbRunAutomatically"
            label: "Run automatically"
        }
        CustomButton {
            id: btnPlay
            objectName: "btnPlay"
            width: 160
            height: 48
            label: "Play"
            iconSource: "qrc:/Tolmaren/views/play.svg"
            iconOverSource: "qrc:/Tolmaren/views/play-over.svg"
        }
        Text {
            objectName: "urlScreenKey"
            textFormat: Text.PlainText
            color: "#909090"
            font.pixelSize: 12
        }
    }
}

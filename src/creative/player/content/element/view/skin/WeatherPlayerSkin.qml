import QtQuick
import QtQuick.Layouts
import Tolmaren

// The weather element's skin: the place and its condition picture in the
// title format, then the temperature, the condition, the humidity and the
// visibility in the content format, as the host's flags choose; the error
// line below them; the loading indicator over everything while a fetch runs.
// Every text comes from outside and is shown plain and elided.
CreativePlayerSkin {
    id: skin
    readonly property WeatherPlayer host: skin.hostComponent as WeatherPlayer
    readonly property bool shown: host !== null && host.hasWeather

    component ContentLabel: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        // Qt 6.4's qmllint does not see this document's ids inside an inline
        // component (they resolve at run time); such lines carry a lint directive.
        font: skin.host ? skin.host.contentFont : Qt.font({}) // qmllint disable unqualified
        color: skin.host ? skin.host.contentColor : "black" // qmllint disable unqualified
        horizontalAlignment: skin.host ? skin.host.contentAlignment : Text.AlignHCenter // qmllint disable unqualified
    }

    ColumnLayout {
        objectName: "mainGroup"
        anchors.centerIn: parent
        width: parent.width
        height: parent.height
        clip: true
        spacing: 4

        Item { Layout.fillHeight: true }

        ColumnLayout {
            objectName: "titleWeather"
            Layout.fillWidth: true
            visible: skin.shown

            RowLayout {
                objectName: "titleGroup"
                Layout.fillWidth: true
                spacing: img.visible ? 8 : 0

                Item { Layout.fillWidth: skin.host ? skin.host.titleAlignment !== Text.AlignLeft : true }
                ImageControl {
                    id: img
                    objectName: "img"
                    visible: skin.host ? skin.host.pictureShown : false
                    Layout.preferredWidth: cityLabel.implicitHeight * 1.5
                    Layout.preferredHeight: cityLabel.implicitHeight * 1.5
                }
                Text {
                    id: cityLabel
                    objectName: "cityLabel"
                    Layout.fillWidth: false
                    Layout.maximumWidth: skin.width
                    text: skin.host ? skin.host.city : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: skin.host ? skin.host.titleFont : Qt.font({})
                    color: skin.host ? skin.host.titleColor : "black"
                }
                Item { Layout.fillWidth: skin.host ? skin.host.titleAlignment !== Text.AlignRight : true }
            }
        }

        ColumnLayout {
            objectName: "contentWeather"
            Layout.fillWidth: true
            visible: skin.shown
            spacing: 2

            ContentLabel {
                objectName: "celciusTemperature"
                visible: skin.host ? skin.host.temperatureKind === "c" : false
                text: skin.host ? skin.host.celsiusText : ""
            }
            ContentLabel {
                objectName: "farenheitTemperature"
                visible: skin.host ? skin.host.temperatureKind === "f" : false
                text: skin.host ? skin.host.fahrenheitText : ""
            }
            ContentLabel {
                objectName: "celciusAndFarenheitTemperature"
                visible: skin.host ? skin.host.temperatureKind === "cf" : false
                text: skin.host ? skin.host.bothTemperaturesText : ""
            }
            ContentLabel {
                objectName: "clouds"
                visible: skin.host ? skin.host.showClouds : false
                text: skin.host ? skin.host.condition : ""
            }
            ContentLabel {
                objectName: "humidity"
                visible: skin.host ? skin.host.showHumidity : false
                text: skin.host ? skin.host.humidityText : ""
            }
            ContentLabel {
                objectName: "visibility"
                visible: skin.host ? skin.host.showVisibility : false
                text: skin.host ? skin.host.visibilityText : ""
            }
        }

        Text {
            objectName: "lbError"
            Layout.fillWidth: true
            visible: skin.host ? skin.host.errorShown : false
            text: skin.host ? skin.host.errorText : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 3
            horizontalAlignment: Text.AlignHCenter
            font: skin.host ? skin.host.contentFont : Qt.font({})
            color: skin.host ? skin.host.contentColor : "black"
        }

        Item { Layout.fillHeight: true }
    }

    LoadingIndicator {
        objectName: "lbLoading"
        visible: skin.host ? skin.host.loading : false
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Tolmaren

Window {
    id: window
    required property MobilePlayer application

    width: 1024
    height: 768
    color: "black"

    // Shown while the screen and playlist requests are pending.
    BusyIndicator {
        objectName: "busyIndicator"
        anchors.centerIn: parent
        z: 900
        running: window.application.busy
        visible: running
    }
}

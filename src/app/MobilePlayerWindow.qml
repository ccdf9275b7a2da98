import QtQuick
import QtQuick.Controls
import QtQuick.Window

Window {
    width: 1024
    height: 768
    color: "black"

    // Shown while the screen and playlist requests are pending.
    BusyIndicator {
        objectName: "busyIndicator"
        anchors.centerIn: parent
        z: 900
        running: false
        visible: running
    }
}

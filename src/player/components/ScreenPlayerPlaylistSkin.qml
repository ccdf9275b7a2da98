import QtQuick

// The playlist component shows nothing.
Item {
    property QtObject hostComponent
    implicitWidth: 1
    implicitHeight: 1
}

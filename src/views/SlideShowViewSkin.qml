import QtQuick

Rectangle {
    property QtObject hostComponent
    color: "black"
}

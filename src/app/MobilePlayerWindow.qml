import QtQuick
import QtQuick.Window

Window {
    width: 1024
    height: 768
    color: "black"
}

import QtQuick
import Tolmaren

// The shape element's skin: only the shape display, over the whole element
// (no background, frame or content layer of its own).
Item {
    id: skin
    property ShapePlayer hostComponent

    implicitWidth: 10
    implicitHeight: 10
    clip: true

    ShapeDisplay {
        objectName: "shapeDisplay"
        anchors.fill: parent
    }

    states: [
        State { name: "normal" },
        State { name: "disabled" }
    ]
}

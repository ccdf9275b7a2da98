import QtQuick
import Tolmaren

// The skin of every element view: the background layer at the back, then the
// content layer, then the frame layer, all clipped to the element's bounds.
// The host's insets keep the background and content layers clear of a thick
// frame, so the frame (the outer w pixels) never covers the content. What a derived
// skin declares lands in the content layer.
Item {
    id: skin
    property CreativePlayer hostComponent
    default property alias content: contentGroup.data

    implicitWidth: 10
    implicitHeight: 10
    clip: true

    Item {
        id: backgroundGroup
        objectName: "backgroundGroup"
        anchors.fill: parent
        anchors.margins: skin.hostComponent ? skin.hostComponent.backgroundInset : 0

        GraphicRect {
            objectName: "regularBackground"
            anchors.fill: parent
        }
        GraphicRect {
            objectName: "gradientBackground"
            anchors.fill: parent
            visible: false
        }
    }
    Item {
        id: contentGroup
        objectName: "contentGroup"
        anchors.fill: parent
        anchors.margins: skin.hostComponent ? skin.hostComponent.contentInset : 0
    }
    Item {
        objectName: "borderGroup"
        anchors.fill: parent

        GraphicRect {
            objectName: "border"
            anchors.fill: parent
        }
        GraphicRect {
            objectName: "dashBorder"
            anchors.fill: parent
        }
    }

    states: [
        State { name: "normal" },
        State {
            name: "disabled"
            PropertyChanges { target: skin; opacity: 0.5 }
        }
    ]
}

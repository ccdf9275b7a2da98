import QtQuick
import Tolmaren

// The slide-show view's background, and the swipe gestures over the whole
// view: a drag of at least swipeDistance along one axis, mostly along it.
Rectangle {
    id: skin
    property SlideShowView hostComponent
    property real swipeDistance: 40
    color: "black"

    MouseArea {
        objectName: "swipeArea"
        anchors.fill: parent
        property point pressedAt

        onPressed: mouse => pressedAt = Qt.point(mouse.x, mouse.y)
        onReleased: mouse => {
            const dx = mouse.x - pressedAt.x
            const dy = mouse.y - pressedAt.y
            if (!skin.hostComponent)
                return
            if (Math.abs(dx) >= skin.swipeDistance && Math.abs(dx) > Math.abs(dy))
                skin.hostComponent.swipe(dx > 0 ? 1 : -1, 0)
            else if (Math.abs(dy) >= skin.swipeDistance && Math.abs(dy) > Math.abs(dx))
                skin.hostComponent.swipe(0, dy > 0 ? 1 : -1)
        }
    }
}

import QtQuick
import Tolmaren

// The id is not "skin": the items' own skin property would hide it.
Item {
    id: menuSkin
    property ViewMenu hostComponent

    // A tap beside the items closes the menu.
    MouseArea {
        anchors.fill: parent
        onClicked: menuSkin.hostComponent.close()
    }
    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: items.implicitHeight + 24
        color: "#e0303030"
        MouseArea { anchors.fill: parent }
        Row {
            id: items
            objectName: "items"
            anchors.centerIn: parent
            spacing: 16
            Repeater {
                model: menuSkin.hostComponent ? menuSkin.hostComponent.labels : []
                CustomButton {
                    required property int index
                    required property string modelData
                    objectName: "menuItem" + index
                    width: Math.max(120, implicitWidth)
                    label: modelData
                    // Qt 6.4's qmllint does not see this document's ids inside an inline
                    // component (they resolve at run time); such lines carry a lint directive.
                    onClicked: menuSkin.hostComponent.trigger(index) // qmllint disable unqualified
                }
            }
        }
    }
}

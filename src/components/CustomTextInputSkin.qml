import QtQuick
import Tolmaren

Item {
    id: skin
    property CustomTextInput hostComponent
    readonly property bool disabledStates: state.startsWith("disabled")
    readonly property bool promptStates: state.endsWith("WithPrompt")

    implicitWidth: 320
    implicitHeight: Math.max(36, textDisplay.implicitHeight)
    state: "normal"
    opacity: disabledStates ? 0.5 : 1

    Rectangle {
        id: background
        anchors.fill: parent
        radius: 4
        color: "white"
        border.color: "#8c8c8c"
    }
    // The one sign of focus: no focus or error highlight is drawn elsewhere.
    Rectangle {
        id: focusGruop
        objectName: "focusGruop"
        anchors.fill: parent
        anchors.margins: -2
        radius: 6
        color: "transparent"
        border.color: "#4d94e0"
        border.width: 2
        opacity: textDisplay.activeFocus ? 1 : 0
    }
    TextInput {
        id: textDisplay
        objectName: "textDisplay"
        anchors.fill: parent
        leftPadding: 8
        rightPadding: 8
        topPadding: 6
        bottomPadding: 6
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        selectByMouse: true
        color: "black"
        font.pixelSize: 16
        text: skin.hostComponent ? skin.hostComponent.text : ""
        // Only the editor's own edits count as the user's.
        onTextEdited: if (skin.hostComponent) skin.hostComponent.displayEdited(text)
    }
    Loader {
        anchors.fill: parent
        active: skin.promptStates
        sourceComponent: Text {
            objectName: "promptDisplay"
            leftPadding: 8
            rightPadding: 8
            topPadding: 6
            bottomPadding: 6
            verticalAlignment: Text.AlignVCenter
            // Qt 6.4's qmllint does not see this document's ids inside an inline
            // component (they resolve at run time); such lines carry a lint directive.
            text: skin.hostComponent ? skin.hostComponent.prompt : "" // qmllint disable unqualified
            textFormat: Text.PlainText
            color: "#909090"
            font.pixelSize: 16
            font.italic: true
        }
    }

    states: [
        State { name: "normal" },
        State { name: "disabled" },
        State { name: "normalWithPrompt" },
        State { name: "disabledWithPrompt" }
    ]
}

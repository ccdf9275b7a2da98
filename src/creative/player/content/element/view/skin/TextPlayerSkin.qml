import QtQuick
import QtQuick.Layouts
import Tolmaren

// The skin of the text views: a column in the content layer holding the
// read-only rich-text display, which fills it so that the text's vertical
// alignment has room to act.
CreativePlayerSkin {
    id: skin
    readonly property TextPlayer textHost: hostComponent as TextPlayer

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        StyledTextEdit {
            objectName: "textDisplay"
            textStyle: skin.textHost.textStyle
            Layout.fillWidth: true
            Layout.fillHeight: true
            wrapMode: TextEdit.Wrap
        }
    }
}

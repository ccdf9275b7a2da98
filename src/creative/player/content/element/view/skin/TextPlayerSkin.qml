import QtQuick
import QtQuick.Layouts
import Tolmaren

// The skin of the text views: a column in the content layer holding the
// read-only rich-text display, which fills it so that the text's vertical
// alignment has room to act.
CreativePlayerSkin {
    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TextEdit {
            objectName: "textDisplay"
            Layout.fillWidth: true
            Layout.fillHeight: true
            readOnly: true
            selectByMouse: false
            activeFocusOnPress: false
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
        }
    }
}

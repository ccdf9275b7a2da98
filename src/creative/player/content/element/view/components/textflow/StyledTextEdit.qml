import QtQuick
import Tolmaren

// A read-only display of plain text in the styles of its text style; its
// view may fill its document instead.
TextEdit {
    property TextDisplayStyle textStyle

    text: textStyle.text
    font: textStyle.font
    color: textStyle.color
    horizontalAlignment: textStyle.horizontalAlignment
    verticalAlignment: textStyle.verticalAlignment
    textFormat: TextEdit.PlainText
    readOnly: true
    selectByMouse: false
    activeFocusOnPress: false
}

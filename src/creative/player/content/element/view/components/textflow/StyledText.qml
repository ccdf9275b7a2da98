import QtQuick
import Tolmaren

// A label of plain text in the styles of its text style.
Text {
    property TextDisplayStyle textStyle

    text: textStyle.text
    font: textStyle.font
    color: textStyle.color
    horizontalAlignment: textStyle.horizontalAlignment
    verticalAlignment: textStyle.verticalAlignment
    textFormat: Text.PlainText
}

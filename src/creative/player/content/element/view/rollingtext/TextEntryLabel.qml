import QtQuick
import Tolmaren

// A title or text label of a rolling-text entry.
StyledText {
    wrapMode: textStyle.wrapped ? Text.Wrap : Text.NoWrap
    renderType: Text.QtRendering
}

import QtQuick
import Tolmaren

// The skin of the rolling-text elements: in the content layer, the viewport
// in which the two frames of entries scroll, and the loading group over it.
CreativePlayerSkin {
    Item {
        objectName: "viewportGroup"
        clip: true
    }
    LoadingIndicator {
        objectName: "lbLoading"
    }
}

import QtQuick
import Tolmaren

// The skin of the rolling-text elements: in the content layer, the viewport
// in which the two frames of entries scroll, and the loading group over it.
// The element's own states look alike; only "error" adds the error box,
// which the element creates itself.
CreativePlayerSkin {
    Item {
        objectName: "viewportGroup"
        clip: true
    }
    LoadingIndicator {
        objectName: "lbLoading"
    }

    // "normal" and "disabled" come with the base skin.
    states: [
        State { name: "loading" },
        State { name: "stopped" },
        State { name: "playing" },
        State { name: "error" }
    ]
}

import QtQuick
import Tolmaren

// The skin of the rolling-text elements: in the content layer, the viewport
// in which the two frames of entries scroll, and the loading group over it.
// The element's own states look alike; only "error" adds the error box,
// which the element creates itself.
CreativePlayerSkin {
    id: skin

    Item {
        objectName: "viewportGroup"
        clip: true
    }
    LoadingIndicator {
        objectName: "lbLoading"
    }

    states: [
        State { name: "normal" },
        State {
            name: "disabled"
            PropertyChanges { target: skin; opacity: 0.5 }
        },
        State { name: "loading" },
        State { name: "stopped" },
        State { name: "playing" },
        State { name: "error" }
    ]
}

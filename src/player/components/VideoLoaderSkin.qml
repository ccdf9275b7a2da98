import QtQuick
import Tolmaren

// The loader lays the surface out itself: the picture fills the surface. The
// surface draws the stream's pictures under every renderer.
Item {
    property VideoLoader hostComponent

    VideoFrameView {
        objectName: "videoObject"
    }
}

import QtQuick
import QtMultimedia

// The loader lays the surface out itself: the picture fills the surface.
Item {
    property QtObject hostComponent

    VideoOutput {
        objectName: "videoObject"
        fillMode: VideoOutput.Stretch
        smooth: true
    }
}

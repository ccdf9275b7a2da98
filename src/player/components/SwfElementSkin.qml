import QtQuick
import Tolmaren

// The movie element: the movie's stage, fitted and centred, and the loading
// indicator over it while the element shows it.
Item {
    property SwfElement hostComponent
    implicitWidth: 1
    implicitHeight: 1

    MovieStage {
        objectName: "swfContainer"
        anchors.fill: parent
        keepAspectRatio: true
    }
    LoadingIndicator {
        objectName: "lbLoading"
    }
}

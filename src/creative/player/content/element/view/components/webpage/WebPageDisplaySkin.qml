import QtQuick
import Tolmaren

// The web-page container's look: the loading indicator over the page, made
// only for displays that report their loads.
Item {
    id: skin
    property WebPageDisplay hostComponent

    Loader {
        objectName: "loadingIndicator"
        anchors.fill: parent
        active: skin.hostComponent ? skin.hostComponent.hasLoadingIndicator : false
        visible: skin.hostComponent ? skin.hostComponent.loadingIndicatorVisible : false
        sourceComponent: LoadingIndicator {
            visible: true
        }
    }
}

import QtQuick
import Tolmaren

// The gallery's skin: the element skin with the loading indicator and the
// error overlay in its content layer, each shown while the host says so. The
// item views join the content layer after them, on top.
CreativePlayerSkin {
    id: skin

    LoadingIndicator {
        objectName: "lbLoading"
        visible: skin.hostComponent ? skin.hostComponent.loadingVisible : false
    }
    ErrorDisplay {
        objectName: "lbError"
        visible: skin.hostComponent ? skin.hostComponent.hasError : false
        errorMsg: skin.hostComponent && skin.hostComponent.hasError ? skin.hostComponent.error : null
    }
}

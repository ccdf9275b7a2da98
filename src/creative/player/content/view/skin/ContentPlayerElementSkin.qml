import QtQuick
import Tolmaren

// The skin of the content playlist element: the creative's root view, with
// the loading indicator over it while the document loads and the error label
// over it while an error shows. The host positions and scales the root view.
Item {
    id: skin
    // Any host with an errorText (the skin's own test hosts it on a stand-in),
    // so the linter cannot check that read.
    property QtObject hostComponent
    readonly property string errorText: hostComponent && hostComponent.errorText ? hostComponent.errorText : "" // qmllint disable type

    state: "loading"

    CreativeRootPlayer {
        objectName: "rootPlayer"
    }
    Loader {
        id: loadingLoader
        anchors.fill: parent
        active: false
        sourceComponent: LoadingIndicator {
            objectName: "lbLoading"
            visible: true
        }
    }
    Loader {
        id: errorLoader
        anchors.fill: parent
        active: false
        sourceComponent: Item {
            Rectangle {
                anchors.fill: parent
                color: "#000000"
                opacity: 0.6
            }
            Text {
                objectName: "errorLabel"
                anchors.fill: parent
                anchors.margins: 12
                // Qt 6.4's qmllint does not see this document's ids inside an inline
                // component (they resolve at run time); such lines carry a lint directive.
                text: skin.errorText // qmllint disable unqualified
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: "#ffffff"
                font.pixelSize: 18
            }
        }
    }

    states: [
        State {
            name: "loading"
            PropertyChanges { target: loadingLoader; active: true }
        },
        State { name: "normal" },
        State {
            name: "error"
            PropertyChanges { target: errorLoader; active: true }
        },
        State { name: "disabled" }
    ]
}

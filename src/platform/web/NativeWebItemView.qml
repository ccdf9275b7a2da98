import QtQuick
import QtWebView
import Tolmaren

// The native web view inside a WebEngineItem. The platform draws it; it has
// no profile, permission or download settings of ours.
WebView {
    id: view
    required property WebEngineItem host

    enabled: false

    onLoadingChanged: (request) => view.host.takeLoadStatus(request.status, request.url, request.errorString)

    Connections {
        target: view.host
        function onUrlRequested(url) { view.url = url }
        function onHtmlRequested(html, baseUrl) { view.loadHtml(html, baseUrl) }
        function onReloadRequested() { view.reload() }
        function onStopRequested() { view.stop() }
        function onScriptRequested(id, script) {
            view.runJavaScript(script, (result) => view.host.takeScriptResult(id, result))
        }
    }
}

import QtQuick
import QtWebEngine
import Tolmaren

// The engine's view inside a WebEngineItem: a kiosk page that takes no input,
// opens no windows, gets no permission and reads no local files.
WebEngineView {
    id: view
    required property WebEngineItem host

    // The host hands its profile over as a QObject, and qmllint does not load the
    // web channel's type with QtWebEngine: both lines carry a lint directive.
    profile: host.profile // qmllint disable type
    webChannel: host.webChannel // qmllint disable type import
    enabled: false
    activeFocusOnPress: false
    backgroundColor: "transparent"
    transform: Scale {
        origin.x: 0
        origin.y: 0
        xScale: view.host.pageScaleX
        yScale: view.host.pageScaleY
    }

    settings.showScrollBars: false
    settings.javascriptCanOpenWindows: false
    settings.javascriptCanAccessClipboard: false
    settings.localContentCanAccessFileUrls: false
    settings.localContentCanAccessRemoteUrls: false
    settings.localStorageEnabled: false
    settings.pluginsEnabled: false
    settings.focusOnNavigationEnabled: false
    settings.playbackRequiresUserGesture: false

    onLoadingChanged: (info) => view.host.takeLoadStatus(info.status, info.url, info.errorString)
    onContentsSizeChanged: view.host.takeContentsSize(view.contentsSize)
    onJavaScriptConsoleMessage: (level, message, lineNumber, sourceId) => view.host.takeConsoleMessage(level, message)
    onRenderProcessTerminated: (status, exitCode) => view.host.takeRenderProcessTerminated(status, exitCode)
    onNavigationRequested: (request) => {
        if (!view.host.allowsNavigation(request.url, request.isMainFrame))
            request.action = WebEngineNavigationRequest.IgnoreRequest
    }
    onFeaturePermissionRequested: (origin, feature) => view.grantFeaturePermission(origin, feature, false)
    // A window the page asks for is never opened: the request goes unanswered.
    onNewWindowRequested: (request) => {}
    onCertificateError: (error) => error.rejectCertificate()
    onFullScreenRequested: (request) => request.reject()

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

import QtQuick
import QtWebEngine

// The one profile of every page: nothing kept on disk, no downloads.
WebEngineProfile {
    offTheRecord: true
    httpCacheType: WebEngineProfile.MemoryHttpCache
    persistentCookiesPolicy: WebEngineProfile.NoPersistentCookies
    spellCheckEnabled: false

    onDownloadRequested: (download) => download.cancel()
}

import QtQuick
import Tolmaren

// The FTP gallery element's skin: its display over the element's content
// area, at least 16 and at most 5000 pixels on each side.
CreativePlayerSkin {
    FtpImageDisplay {
        objectName: "ftpDisplay"
        width: Math.min(5000, Math.max(16, parent.width))
        height: Math.min(5000, Math.max(16, parent.height))
    }
}

import QtQuick
import Tendaro.Shell

// Loads the view of the current route; a view that cannot be prepared
// shows the application error.
Loader {
    id: host
    objectName: "screenHost"

    readonly property string screen: Shell.router.screen

    focus: true
    source: screen.length > 0 ? Shell.screenUrl(screen) : ""
    onStatusChanged: {
        if (status === Loader.Error)
            Qt.callLater(() => Shell.router.showError(-1))
        else if (status === Loader.Ready && item)
            item.forceActiveFocus()
    }
}

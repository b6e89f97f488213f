import QtQuick
import Tendaro
import Tendaro.Shell

// Loads the view of the current route; a view that cannot be prepared
// shows the application error.
Loader {
    id: host
    objectName: "screenHost"

    readonly property string screen: Shell.router.screen

    focus: true
    source: screen.length > 0 ? Shell.screenUrl(screen) : ""
    // The loaded screen's own "focus: true" item takes the keyboard: the
    // loaders above are focus scopes with the focus.
    onStatusChanged: if (status === Loader.Error) Qt.callLater(() => Shell.router.showError(-1))
}

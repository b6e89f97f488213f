import QtQuick
import QtQuick.Window

// The one window; the host sets its title and size before showing it.
Window {
    id: window
    visible: false
    color: Theme.background

    LoadingView {
        anchors.fill: parent
    }
}

import QtQuick
import QtQuick.Window
import Qt5Compat.GraphicalEffects
import Tendaro
import Tendaro.Shell

// The one window. Until the session check is done only the loading view
// shows; then the root frame with the screen the path resolves to.
Window {
    id: window

    visible: false
    title: Shell.windowTitle
    color: Theme.background
    onWidthChanged: Shell.breakpoints.width = width

    Item {
        id: root
        objectName: "root"
        anchors.fill: parent
        // Right-to-left languages mirror every layout below.
        LayoutMirroring.enabled: Shell.locale.isRtl
        LayoutMirroring.childrenInherit: true

        layer.enabled: Theme.monochrome
        layer.effect: Desaturate {
            desaturation: 0.92
        }

        LoadingView {
            anchors.fill: parent
            visible: !Shell.ready
        }

        Loader {
            id: frame
            anchors.fill: parent
            focus: true
            active: Shell.ready
            source: "RootFrame.qml"
        }

        // An enrolled till with nobody on duty: the lock screen over it all.
        Loader {
            id: lockLayer
            anchors.fill: parent
            z: 10
            active: Shell.ready && CashierOnDuty.lockShown
            sourceComponent: LockScreen {
                desk: CashierOnDuty.desk
            }
            // Back to where the keys were before the lock.
            onActiveChanged: if (!active) frame.forceActiveFocus()
        }

        TapHandler {
            acceptedButtons: Qt.BackButton | Qt.ForwardButton
            onTapped: (point, button) => button === Qt.BackButton ? Shell.router.back() : Shell.router.forward()
        }
    }

    // The notification poll runs while the window shows, and on focus.
    Binding {
        target: Shell.notifications
        property: "windowVisible"
        value: window.visible && window.visibility !== Window.Minimized && window.visibility !== Window.Hidden
    }
    Binding {
        target: Shell.notifications
        property: "windowActive"
        value: window.active
    }

    // F11: full screen for a dedicated till, and back to how it was.
    property int visibilityBeforeFullScreen: Window.Windowed
    function toggleFullScreen() {
        if (visibility === Window.FullScreen) {
            visibility = visibilityBeforeFullScreen
        } else {
            visibilityBeforeFullScreen = visibility
            visibility = Window.FullScreen
        }
    }
    Shortcut {
        sequence: "F11"
        context: Qt.ApplicationShortcut
        onActivated: window.toggleFullScreen()
    }
    Shortcut {
        sequence: "Alt+Left"
        onActivated: Shell.router.back()
    }
    Shortcut {
        sequence: "Alt+Right"
        onActivated: Shell.router.forward()
    }
}

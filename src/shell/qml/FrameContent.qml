import QtQuick
import Tendaro
import Tendaro.Shell

// What the application frame shows in its content area for the path.
Loader {
    id: root
    focus: true
    sourceComponent: Shell.router.view === Router.NoAccessView ? noAccess
                   : Shell.router.view === Router.ScreenView ? (Shell.router.inSettings ? settings : screen)
                   : waiting

    Component {
        id: noAccess
        NoAccessScreen {}
    }
    Component {
        id: settings
        SettingsFrame {}
    }
    Component {
        id: screen
        ScreenHost {}
    }
    Component {
        id: waiting
        Item {
            Spinner {
                anchors.centerIn: parent
                size: 28
            }
        }
    }
}

import QtQuick
import Tendaro
import Tendaro.Shell

// The application frame the appearance settings choose: the sidebar or the rail.
Loader {
    objectName: "appFrame"
    focus: true
    sourceComponent: Shell.theme.sideblock ? sideblock : rail

    Component {
        id: sideblock
        Sideblock {}
    }
    Component {
        id: rail
        MainLayout {}
    }
}

import QtQuick
import Tendaro
import Tendaro.Shell

// A screen whose view has not been built yet: its frame and title, so the
// path, the checks and the window title already work.
Loader {
    focus: true

    sourceComponent: Shell.router.inSettings ? settingsPage : screen

    Component {
        id: screen
        ScreenFrame {
            title: qsTranslate("Navigation", Shell.router.routeTitle)
        }
    }
    Component {
        id: settingsPage
        Item {
            implicitHeight: 0
        }
    }
}

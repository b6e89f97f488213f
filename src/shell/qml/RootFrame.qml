import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Session
import Tendaro.Shell

// Everything after the session check: the sync banner at the top, the
// progress line while a screen is prepared, the screen in its frame, the
// toasts, and the legal dialog over every signed-in screen.
Item {
    id: root
    objectName: "rootFrame"

    readonly property var router: Shell.router
    readonly property int errorStatus: router.errorStatus
    readonly property bool knownError: [401, 404, 429, 500].indexOf(errorStatus) >= 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SyncBanner {
            Layout.fillWidth: true
        }

        Item {
            id: stage
            Layout.fillWidth: true
            Layout.fillHeight: true

            Loader {
                id: content
                anchors.fill: parent
                focus: true
                sourceComponent: {
                    if (root.knownError || root.router.view === Router.NotFoundView)
                        return errorPage
                    if (root.errorStatus !== 0)
                        return appError
                    if (root.router.frame === Router.AppFrame)
                        return appFrame
                    if (root.router.view === Router.NoAccessView)
                        return noAccess
                    if (root.router.view === Router.ScreenView)
                        return screenHost
                    return loading
                }
            }

            ProgressLine {
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                height: 3
                color: Theme.progress
                trackColor: "transparent"
                visible: root.router.view === Router.LoadingView && root.router.frame !== Router.BareFrame
            }
        }
    }

    // Each new screen takes the keyboard where its typing starts, whatever
    // had it before (a menu that closed with the old screen, say).
    Connections {
        target: root.router
        function onChanged() { Qt.callLater(() => content.forceActiveFocus()) }
    }

    ToastArea {
        anchors.fill: parent
    }

    LegalAcceptanceDialog {}

    Component {
        id: errorPage
        ErrorPage {
            // The lint cannot follow the outside ids read below: this file cannot be
            // bound (pragma ComponentBehavior), as Qt 6.4 refuses a bound component
            // that a Loader, a list's header or a table cell makes in its own context.
            status: root.knownError ? root.errorStatus : 404 // qmllint disable unqualified
        }
    }
    Component {
        id: appError
        AppErrorScreen {}
    }
    Component {
        id: appFrame
        AppFrame {}
    }
    Component {
        id: noAccess
        NoAccessScreen {}
    }
    Component {
        id: screenHost
        ScreenHost {}
    }
    Component {
        id: loading
        LoadingView {}
    }
}

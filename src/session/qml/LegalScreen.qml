pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro.Session
import Tendaro
import Tendaro.Shell

// A legal document for everyone, signed in or not; links to other
// documents open here, every other link outside.
Rectangle {
    id: root
    objectName: "legalScreen"

    readonly property string kind: Shell.router.path.split("/")[2] || ""

    color: Theme.background
    onKindChanged: page.open(kind)

    LegalModel {
        id: page
        legal: Shell.legalService
        onNavigate: (path, params, replace) => Shell.router.navigate(path, params, replace)
        onPageTitleChanged: if (pageTitle.length > 0) Shell.setPageTitle(pageTitle)
        Component.onCompleted: {
            open(root.kind)
            if (pageTitle.length > 0)
                Shell.setPageTitle(pageTitle)
        }
    }

    function follow(link) {
        const action = page.linkAction(link)
        if (action.action === LegalModel.RouteLink)
            Shell.router.navigate(action.target)
        else if (action.action === LegalModel.ExternalLink)
            Qt.openUrlExternally(action.target)
    }

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        height: Theme.headerHeight
        color: Theme.surface
        Separator {
            anchors.bottom: parent.bottom
            width: parent.width
            color: Theme.border
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.space24
            anchors.rightMargin: Theme.space24
            T.AbstractButton {
                id: home
                implicitWidth: homeRow.implicitWidth
                implicitHeight: 40
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Link
                Accessible.name: qsTr("Tendaro home")
                onClicked: Shell.router.navigate(Shell.auth.isAuthenticated ? "/" : "/login")
                contentItem: Row {
                    id: homeRow
                    spacing: Theme.space8
                    BrandMark {
                        size: 32
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Wordmark {
                        size: 18
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                background: Item {
                    FocusRing {
                        visible: home.visualFocus
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
            AppButton {
                objectName: "legalBack"
                variant: "outline"
                iconName: Shell.locale.isRtl ? "arrow_forward" : "arrow_back"
                text: qsTr("Back")
                onClicked: {
                    if (Shell.router.canGoBack)
                        Shell.router.back()
                    else
                        Shell.router.navigate(Shell.auth.isAuthenticated ? "/" : "/login")
                }
            }
        }
    }

    Flickable {
        id: flick
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: body.implicitHeight + Theme.space48 * 2
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: body
            width: Math.min(760, flick.width - Theme.space48)
            x: (flick.width - width) / 2
            y: Theme.space48
            spacing: Theme.space16

            // Placeholder bars while the document loads.
            Column {
                visible: page.loading
                Layout.fillWidth: true
                spacing: Theme.space12
                Accessible.role: Accessible.ProgressBar
                Accessible.name: qsTr("Loading")
                Repeater {
                    model: [0.5, 0.3, 1, 0.95, 0.9, 1, 0.7]
                    Rectangle {
                        required property real modelData
                        width: body.width * modelData
                        height: 14
                        radius: 7
                        color: Theme.divider
                    }
                }
            }

            ColumnLayout {
                visible: !page.loading && page.errorMessage.length > 0
                Layout.fillWidth: true
                spacing: Theme.space12
                ScreenError {
                    text: page.errorMessage
                    Layout.fillWidth: true
                }
                AppButton {
                    text: qsTr("Try again")
                    variant: "outline"
                    iconName: "refresh"
                    onClicked: page.retry()
                }
            }

            ColumnLayout {
                visible: !page.loading && page.errorMessage.length === 0
                Layout.fillWidth: true
                spacing: Theme.space12

                Heading {
                    objectName: "legalTitle"
                    level: "page"
                    font.pixelSize: 28
                    lineHeight: 36
                    text: page.title
                    Layout.fillWidth: true
                }
                SmallText {
                    text: page.versionLine
                    Layout.fillWidth: true
                }
                Separator {
                    Layout.topMargin: Theme.space8
                    Layout.bottomMargin: Theme.space8
                }
                MarkdownView {
                    Layout.fillWidth: true
                    blocks: page.blocks
                    onLinkActivated: (link) => root.follow(link)
                }
                Row {
                    Layout.topMargin: Theme.space24
                    spacing: 6
                    BodyText {
                        text: qsTr("See also the")
                        color: Theme.textMuted
                    }
                    LinkButton {
                        text: page.otherTitle
                        onClicked: Shell.router.navigate(page.otherPath)
                    }
                }
            }
        }
    }
}

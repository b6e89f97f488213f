import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro.Session
import Tendaro
import Tendaro.Shell

// Over every signed-in screen while current documents wait for agreement;
// it cannot be dismissed, only accepted or left by signing out.
AppDialog {
    id: root

    readonly property var legal: Shell.legal

    objectName: "legalAcceptanceDialog"
    visible: Shell.auth.isAuthenticated && legal.open
    closePolicy: T.Popup.NoAutoClose
    // Above every other dialog, whichever opened last (the till's shift gate, say).
    z: 10
    title: legal.heading
    subtitle: legal.versionLine + (legal.counterText.length > 0 ? "  ·  " + legal.counterText : "")
    preferredWidth: 720
    height: parent ? parent.height - 64 : 600

    // Enter on the box accepts once it is ticked.
    function acceptByKey() {
        if (!legal.canAccept)
            return false
        legal.accept()
        return true
    }

    LegalModel {
        id: links
    }

    Connections {
        target: root.legal
        // Each document starts at its top, with the box to tick in focus.
        function onScrollToTop() {
            flick.contentY = 0
            agree.forceActiveFocus()
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: body
            width: flick.width
            spacing: Theme.space16

            Rectangle {
                visible: root.legal.hasSummary
                Layout.fillWidth: true
                implicitHeight: summary.implicitHeight + Theme.space24
                radius: Theme.radiusControl
                color: Theme.primarySoft
                border.color: Theme.alpha(Theme.primary, 0.3)
                ColumnLayout {
                    id: summary
                    anchors.fill: parent
                    anchors.margins: Theme.space12
                    spacing: 4
                    Text {
                        text: qsTr("What changed")
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.labelSize
                        font.weight: Font.DemiBold
                        color: Theme.textStrong
                    }
                    BodyText {
                        text: root.legal.summary
                        Layout.fillWidth: true
                    }
                }
            }
            Heading {
                visible: root.legal.hasSummary
                text: root.legal.title
                Layout.fillWidth: true
            }
            MarkdownView {
                Layout.fillWidth: true
                blocks: root.legal.blocks
                onLinkActivated: (link) => {
                    const action = links.dialogLinkAction(link)
                    if (action.action !== LegalModel.NoLink)
                        Qt.openUrlExternally(action.target)
                }
            }
        }
    }

    footer: ColumnLayout {
        spacing: Theme.space12
        Separator {}
        AppCheckBox {
            id: agree
            objectName: "legalAgree"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.space24
            Layout.rightMargin: Theme.space24
            text: root.legal.agreementText
            checked: root.legal.agreed
            onToggled: root.legal.agreed = checked
            focus: true
            Keys.onReturnPressed: (event) => { event.accepted = root.acceptByKey() }
            Keys.onEnterPressed: (event) => { event.accepted = root.acceptByKey() }
        }
        ScreenError {
            text: root.legal.errorMessage
            Layout.leftMargin: Theme.space24
            Layout.rightMargin: Theme.space24
            Layout.fillWidth: true
        }
        Item {
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.space24
            implicitHeight: actions.implicitHeight
            Row {
                id: actions
                anchors.right: parent.right
                anchors.rightMargin: Theme.space24
                spacing: Theme.space8
                AppButton {
                    objectName: "legalSignOut"
                    text: qsTr("Sign out")
                    variant: "outline"
                    enabled: root.legal.canSignOut
                    onClicked: root.legal.signOut()
                }
                AppButton {
                    objectName: "legalAccept"
                    text: root.legal.acceptText
                    enabled: root.legal.canAccept
                    busy: root.legal.saving
                    onClicked: root.legal.accept()
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell

// The round avatar that opens the account card: who is signed in, where,
// the account settings, sign-out and the legal links.
T.AbstractButton {
    id: control

    property bool loggingOut: false

    objectName: "accountMenuButton"
    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("Account menu")
    onClicked: card.opened ? card.close() : card.open()
    Keys.onReturnPressed: card.open()

    Connections {
        target: Shell.auth
        function onStateChanged() {
            if (!Shell.auth.isAuthenticated) {
                control.loggingOut = false
                card.close()
            }
        }
    }

    contentItem: Avatar {
        size: 36
        initials: Shell.initials
        source: Shell.auth.user ? (Shell.auth.user.avatarUrl || "") : ""
    }

    background: Item {
        FocusRing {
            baseRadius: 20
            visible: control.visualFocus
        }
    }

    function openMenu() { card.open() }
    function closeMenu() { card.close() }

    function follow(path) {
        card.close()
        Shell.router.navigate(path)
    }

    AppPopup {
        id: card
        objectName: "accountMenuPopup"
        y: control.height + 8
        x: control.mirrored ? 0 : control.width - width
        width: 288
        padding: Theme.space8
        // Templates give a popup no size of its own.
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        focus: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
        onOpened: Qt.callLater(() => profile.forceActiveFocus(Qt.TabFocusReason))

        background: Card {}

        contentItem: ColumnLayout {
            objectName: "accountMenu"
            spacing: 4

            T.AbstractButton {
                id: profile
                Layout.fillWidth: true
                implicitHeight: profileRow.implicitHeight + 24
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                Accessible.role: Accessible.Link
                Accessible.name: Shell.displayName
                KeyNavigation.tab: settingsEntry
                onClicked: control.follow("/settings/general")
                Keys.onReturnPressed: control.follow("/settings/general")
                contentItem: RowLayout {
                    id: profileRow
                    spacing: Theme.space12
                    Avatar {
                        size: 48
                        initials: Shell.initials
                        Layout.leftMargin: Theme.space8
                    }
                    ColumnLayout {
                        spacing: 0
                        Layout.fillWidth: true
                        Text {
                            objectName: "accountName"
                            text: Shell.displayName
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodySize
                            font.weight: Font.DemiBold
                            color: Theme.textStrong
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                        }
                        SmallText {
                            visible: text.length > 0
                            text: Shell.contactLine
                            Layout.fillWidth: true
                        }
                        SmallText {
                            visible: text.length > 0
                            text: Shell.businessName
                            color: Theme.primary
                            font.weight: Font.Medium
                            Layout.fillWidth: true
                        }
                    }
                }
                background: Rectangle {
                    radius: Theme.radiusControl
                    color: profile.hovered ? Theme.hover : "transparent"
                    FocusRing {
                        visible: profile.visualFocus
                    }
                }
            }

            Separator {}

            T.AbstractButton {
                id: settingsEntry
                Layout.fillWidth: true
                implicitHeight: 52
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                Accessible.role: Accessible.Link
                Accessible.name: qsTr("Account settings")
                KeyNavigation.tab: logout
                KeyNavigation.backtab: profile
                onClicked: control.follow("/settings/general")
                Keys.onReturnPressed: control.follow("/settings/general")
                contentItem: RowLayout {
                    spacing: Theme.space12
                    Icon {
                        name: "manage_accounts"
                        color: Theme.textMuted
                        Layout.leftMargin: Theme.space8
                    }
                    ColumnLayout {
                        spacing: 0
                        BodyText {
                            text: qsTr("Account settings")
                            color: Theme.textStrong
                            font.weight: Font.Medium
                        }
                        SmallText {
                            text: qsTr("Your details and business")
                        }
                    }
                }
                background: Rectangle {
                    radius: Theme.radiusControl
                    color: settingsEntry.hovered ? Theme.hover : "transparent"
                    FocusRing {
                        visible: settingsEntry.visualFocus
                    }
                }
            }

            AppButton {
                id: logout
                objectName: "logoutButton"
                KeyNavigation.tab: termsLink
                KeyNavigation.backtab: settingsEntry
                Layout.fillWidth: true
                variant: "ghost"
                tint: Theme.error
                iconName: "logout"
                text: control.loggingOut ? qsTr("Logging out…") : qsTr("Logout")
                enabled: !control.loggingOut
                busy: control.loggingOut
                onClicked: {
                    control.loggingOut = true
                    Shell.auth.requestLogout()
                }
            }

            Separator {}

            Row {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: Theme.space8
                LinkButton {
                    id: termsLink
                    KeyNavigation.tab: privacyLink
                    KeyNavigation.backtab: logout
                    text: qsTr("Terms")
                    strong: false
                    color: Theme.textMuted
                    pixelSize: Theme.smallSize
                    onClicked: control.follow("/legal/terms")
                }
                SmallText {
                    text: "·"
                }
                LinkButton {
                    id: privacyLink
                    // The card keeps the keyboard until it closes.
                    KeyNavigation.tab: profile
                    KeyNavigation.backtab: termsLink
                    text: qsTr("Privacy")
                    strong: false
                    color: Theme.textMuted
                    pixelSize: Theme.smallSize
                    onClicked: control.follow("/legal/privacy")
                }
            }
        }
    }
}

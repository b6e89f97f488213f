pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell

// The feed under the bell: heading and actions, tabs by category, the
// notices of the chosen tab, and clearing them all.
AppPopup {
    id: panel

    required property var feed
    // The bell: the panel opens under it, its end edge with the bell's.
    required property Item anchorItem
    readonly property Item overlay: T.Overlay.overlay
    readonly property bool wide: overlay !== null && overlay.width >= 640

    objectName: "notificationPopup"
    parent: overlay
    width: wide ? 384 : (overlay ? overlay.width - 32 : 384)
    implicitHeight: Math.min(512, (overlay ? overlay.height : 800) - 96,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 0
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
    onAboutToShow: place()
    onOpened: {
        if (feed)
            feed.panelOpened()
        Qt.callLater(() => refreshButton.forceActiveFocus())
    }

    function place() {
        if (!overlay || !anchorItem)
            return
        const at = anchorItem.mapToItem(overlay, 0, anchorItem.height)
        y = at.y + Theme.space8
        if (!wide) {
            x = 16
            return
        }
        const end = Shell.locale.isRtl ? at.x : at.x + anchorItem.width - width
        x = Math.max(Theme.space16, Math.min(overlay.width - width - Theme.space16, end))
    }

    Connections {
        target: panel.overlay
        function onWidthChanged() { if (panel.opened) panel.place() }
        function onHeightChanged() { if (panel.opened) panel.place() }
    }

    // Marks the notice read and follows its link; the delegate that asked
    // may be gone once the feed has changed.
    function activate(id) {
        const link = panel.feed.choose(id)
        if (link.length > 0) {
            panel.close()
            Shell.router.navigate(link)
        }
    }

    contentItem: ColumnLayout {
        objectName: "notificationPanel"
        spacing: 0

        // Heading, unread badge, "Mark all read" and refresh.
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.space16
            Layout.bottomMargin: Theme.space8
            spacing: Theme.space8

            Heading {
                text: qsTr("Notifications")
                wrapMode: Text.NoWrap
            }
            Pill {
                objectName: "unreadBadge"
                visible: panel.feed && panel.feed.unreadCount > 0
                variant: "solid"
                tone: Tone.Error
                size: Theme.pillHeightSmall
                minimumWidth: Theme.pillHeightSmall
                text: panel.feed ? panel.feed.unreadCount : ""
            }
            Item {
                Layout.fillWidth: true
            }
            AppButton {
                objectName: "markAllReadButton"
                visible: panel.feed && panel.feed.unreadCount > 0
                variant: "ghost"
                size: 32
                text: qsTr("Mark all read")
                font.pixelSize: Theme.labelSize
                onClicked: panel.feed.markAllRead()
            }
            IconButton {
                id: refreshButton
                objectName: "refreshNotificationsButton"
                size: 32
                iconName: "refresh"
                label: qsTr("Refresh notifications")
                onClicked: panel.feed.reload()

                RotationAnimator {
                    target: refreshButton.contentItem
                    from: 0
                    to: 360
                    duration: 900
                    loops: Animation.Infinite
                    running: panel.feed !== null && panel.feed.loading && !Theme.reducedMotion
                    onRunningChanged: if (!running) refreshButton.contentItem.rotation = 0
                }
            }
        }

        // Tabs: all, unread, then each category present.
        Flow {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.space12
            Layout.rightMargin: Theme.space12
            spacing: 2

            Repeater {
                model: panel.feed ? panel.feed.tabs : []
                delegate: ChoiceChip {
                    required property var modelData
                    objectName: "notificationTab:" + modelData.key
                    text: modelData.label
                    chosen: panel.feed && panel.feed.tab === modelData.key
                    outlined: false
                    size: Theme.chipHeightSmall
                    leftPadding: Theme.space8
                    rightPadding: Theme.space8
                    ink: Theme.textMuted
                    Accessible.role: Accessible.PageTab
                    Accessible.selected: chosen
                    onClicked: panel.feed.tab = modelData.key
                }
            }
        }

        Separator {
            Layout.topMargin: Theme.space8
        }

        // The error while nothing is shown.
        ColumnLayout {
            objectName: "notificationsError"
            visible: panel.feed !== null && panel.feed.showError
            Layout.fillWidth: true
            Layout.margins: Theme.space24
            spacing: Theme.space12

            Art {
                name: "no-connection"
                Layout.preferredWidth: 120
                Layout.preferredHeight: 90
                Layout.alignment: Qt.AlignHCenter
            }
            BodyText {
                text: panel.feed ? panel.feed.error : ""
                color: Theme.error
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            AppButton {
                objectName: "retryNotificationsButton"
                variant: "outline"
                text: qsTr("Try again")
                Layout.alignment: Qt.AlignHCenter
                onClicked: panel.feed.reload()
            }
        }

        ListView {
            id: list
            objectName: "notificationList"
            visible: panel.feed !== null && !panel.feed.showError && count > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: contentHeight
            Layout.minimumHeight: Math.min(contentHeight, 96)
            clip: true
            model: panel.feed
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: false

            delegate: NotificationItemView {
                width: list.width
                onActivated: (id) => panel.activate(id)
                onDismissed: (id) => panel.feed.dismiss(id)
            }
        }

        // Nothing under the chosen tab.
        ColumnLayout {
            objectName: "notificationsEmpty"
            visible: panel.feed !== null && !panel.feed.showError && list.count === 0
            Layout.fillWidth: true
            Layout.margins: Theme.space24
            spacing: Theme.space8

            Art {
                name: "empty-notifications"
                Layout.preferredWidth: 140
                Layout.preferredHeight: 100
                Layout.alignment: Qt.AlignHCenter
            }
            Heading {
                objectName: "notificationsEmptyTitle"
                text: panel.feed ? panel.feed.emptyTitle : ""
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            SmallText {
                text: panel.feed ? panel.feed.emptyHint : ""
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
        }

        Separator {
            visible: clearButton.visible
        }
        AppButton {
            id: clearButton
            objectName: "clearNotificationsButton"
            visible: panel.feed !== null && panel.feed.itemCount > 0
            Layout.fillWidth: true
            Layout.margins: Theme.space8
            variant: "ghost"
            iconName: "delete_sweep"
            text: qsTr("Clear all notifications")
            onClicked: panel.feed.clear()
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// The connection and sync line above every screen: what synchronisation is
// doing, with "Sync now" for the till's own store, and a link to the Sync
// screen once a change has waited long.
Rectangle {
    id: root

    readonly property var shop: Shell.shop
    readonly property int tone: Shell.bannerTone

    objectName: "syncBanner"
    visible: shop.bannerVisible
    implicitHeight: visible ? 40 : 0
    color: Theme.noticeFills[tone]
    Accessible.role: Accessible.StatusBar
    Accessible.name: shop.bannerText

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.noticeEdges[root.tone]
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.space16
        anchors.rightMargin: Theme.space8
        spacing: Theme.space8

        Spinner {
            visible: root.shop.status === ShopProvider.Syncing
            size: 16
        }
        Icon {
            visible: root.shop.status !== ShopProvider.Syncing
            name: Theme.syncIcon(root.tone)
            size: Theme.iconSize
            color: Theme.syncColors[root.tone]
        }
        Text {
            objectName: "syncBannerText"
            text: root.shop.bannerText
            color: Theme.textStrong
            font.family: Theme.fontFamily
            font.pixelSize: Theme.labelSize
            font.weight: Font.Medium
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
        }
        // A change has waited an hour: say so, and lead to the queue.
        LinkButton {
            objectName: "syncWaitingLink"
            visible: root.shop.waitingLine.length > 0
            text: root.shop.waitingLine
            pixelSize: Theme.labelSize
            Layout.maximumWidth: root.width / 2
            onClicked: Shell.router.navigate("/admin/sync", {}, false)
        }
        AppButton {
            objectName: "syncNowButton"
            visible: root.shop.syncButtonVisible
            enabled: root.shop.syncButtonEnabled
            text: qsTr("Sync now")
            iconName: "sync"
            variant: "ghost"
            size: 32
            font.pixelSize: Theme.labelSize
            onClicked: root.shop.syncNow()
        }
    }
}

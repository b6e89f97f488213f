pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// The customer's screen, full screen on a second monitor: the lines as they
// are scanned, the total large, what was paid and the change, the thanks,
// else a welcome. It never takes the keyboard from the till.
Window {
    id: window

    readonly property CustomerDisplay display: display
    // Type from a metre away: one unit follows the screen's size.
    readonly property real unit: Math.max(14, Math.min(width / 44, height / 28))

    visible: false
    title: qsTr("Customer display")
    color: Theme.background
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus

    CustomerDisplay {
        id: display
        objectName: "customerDisplay"
    }

    Item {
        id: root
        objectName: "customerDisplayRoot"
        anchors.fill: parent
        LayoutMirroring.enabled: Shell.locale.isRtl
        LayoutMirroring.childrenInherit: true

        Rectangle {
            id: header
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: window.unit * 3.2
            color: Theme.primary

            Text {
                objectName: "displayShopName"
                anchors.left: parent.left
                anchors.right: itemCount.left
                anchors.leftMargin: window.unit
                anchors.rightMargin: window.unit
                anchors.verticalCenter: parent.verticalCenter
                visible: display.phase !== CustomerDisplay.Idle
                text: display.shopName
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.fontFamily
                font.pixelSize: window.unit * 1.3
                font.weight: Font.DemiBold
                color: Theme.onPrimary
            }
            Text {
                id: itemCount
                objectName: "displayItemCount"
                anchors.right: parent.right
                anchors.rightMargin: window.unit
                anchors.verticalCenter: parent.verticalCenter
                visible: display.phase === CustomerDisplay.Cart || display.phase === CustomerDisplay.Paying
                text: display.itemCountText
                font.family: Theme.fontFamily
                font.pixelSize: window.unit
                color: Theme.onPrimary
            }
        }

        // The cart: lines on one side, the sums on the other.
        Item {
            id: body
            objectName: "displayCart"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            visible: display.phase === CustomerDisplay.Cart || display.phase === CustomerDisplay.Paying

            ListView {
                id: lines
                objectName: "displayLines"
                anchors.left: parent.left
                anchors.right: sums.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.margins: window.unit
                clip: true
                interactive: false
                reuseItems: true
                model: display.cart
                // The line last added to stays in sight.
                readonly property int followRow: display.focusRow
                onFollowRowChanged: Qt.callLater(lines.follow)
                onCountChanged: Qt.callLater(lines.follow)
                function follow(): void {
                    if (lines.followRow >= 0 && lines.followRow < lines.count)
                        lines.positionViewAtIndex(lines.followRow, ListView.Contain)
                }

                delegate: Item {
                    id: line
                    objectName: "displayLine"
                    required property int index
                    required property string name
                    // Shown as the cart gives it: a count, or a weight with its unit.
                    required property var quantity
                    required property string quantityText
                    required property string amountText
                    required property string discountText
                    required property string discountAmountText

                    width: ListView.view.width
                    height: column.implicitHeight + window.unit

                    ColumnLayout {
                        id: column
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 0
                        RowLayout {
                            spacing: window.unit * 0.6
                            Layout.fillWidth: true
                            Text {
                                objectName: "displayLineQuantity"
                                text: line.quantityText
                                font.family: Theme.fontFamily
                                font.pixelSize: window.unit * 1.2
                                font.weight: Font.DemiBold
                                color: Theme.primary
                                Layout.minimumWidth: window.unit * 2.5
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                objectName: "displayLineName"
                                text: line.name
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily
                                font.pixelSize: window.unit * 1.2
                                color: Theme.textStrong
                                horizontalAlignment: Text.AlignLeft
                                Layout.fillWidth: true
                            }
                            Text {
                                objectName: "displayLineAmount"
                                text: line.amountText
                                font.family: Theme.fontFamily
                                font.pixelSize: window.unit * 1.2
                                font.weight: Font.DemiBold
                                color: Theme.textStrong
                            }
                        }
                        RowLayout {
                            visible: line.discountAmountText.length > 0
                            spacing: window.unit * 0.6
                            Layout.fillWidth: true
                            Layout.leftMargin: window.unit * 3.1
                            Text {
                                objectName: "displayLineDiscount"
                                text: line.discountText
                                font.family: Theme.fontFamily
                                font.pixelSize: window.unit * 0.9
                                color: Theme.success
                                horizontalAlignment: Text.AlignLeft
                                Layout.fillWidth: true
                            }
                            Text {
                                text: line.discountAmountText
                                font.family: Theme.fontFamily
                                font.pixelSize: window.unit * 0.9
                                color: Theme.success
                            }
                        }
                    }
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 1
                        color: Theme.divider
                    }
                }
            }

            Rectangle {
                id: sums
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: Math.round(parent.width * 0.4)
                color: Theme.surface

                Rectangle {
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    width: 1
                    color: Theme.border
                }

                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: window.unit * 1.2
                    spacing: window.unit * 0.5

                    component SumRow: RowLayout {
                        id: sumRow
                        property string label
                        property string value
                        property string valueName
                        property color ink: Theme.text
                        property real size: window.unit
                        spacing: window.unit * 0.5
                        Layout.fillWidth: true
                        Text {
                            text: sumRow.label
                            font.family: Theme.fontFamily
                            font.pixelSize: sumRow.size
                            color: sumRow.ink
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                        Text {
                            objectName: sumRow.valueName
                            text: sumRow.value
                            font.family: Theme.fontFamily
                            font.pixelSize: sumRow.size
                            font.weight: Font.DemiBold
                            color: sumRow.ink
                        }
                    }

                    SumRow {
                        visible: display.discountVisible
                        label: display.subtotalLabel
                        value: display.subtotalText
                        valueName: "displaySubtotal"
                    }
                    SumRow {
                        visible: display.discountVisible
                        label: display.discountLabel
                        value: display.discountText
                        valueName: "displayDiscount"
                        ink: Theme.success
                    }
                    Text {
                        text: display.totalLabel
                        font.family: Theme.fontFamily
                        font.pixelSize: window.unit * 1.1
                        font.weight: Font.Medium
                        color: Theme.textMuted
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                        Layout.topMargin: window.unit * 0.5
                    }
                    Text {
                        objectName: "displayTotal"
                        text: display.totalText
                        font.family: Theme.fontFamily
                        font.pixelSize: window.unit * 3.2
                        font.weight: Font.DemiBold
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: window.unit
                        color: Theme.textStrong
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                    }
                    ColumnLayout {
                        visible: display.phase === CustomerDisplay.Paying
                        spacing: window.unit * 0.5
                        Layout.fillWidth: true
                        Layout.topMargin: window.unit * 0.5
                        Rectangle {
                            height: 1
                            color: Theme.divider
                            Layout.fillWidth: true
                        }
                        SumRow {
                            label: display.paidLabel
                            value: display.paidText
                            valueName: "displayPaid"
                            size: window.unit * 1.3
                        }
                        // The change (or what is still due), large under its word.
                        Text {
                            text: display.dueLabel
                            font.family: Theme.fontFamily
                            font.pixelSize: window.unit * 1.1
                            font.weight: Font.Medium
                            color: Theme.toneColors[display.dueTone]
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                        }
                        Text {
                            objectName: "displayDue"
                            text: display.dueText
                            font.family: Theme.fontFamily
                            font.pixelSize: window.unit * 2.2
                            font.weight: Font.DemiBold
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: window.unit
                            color: Theme.toneColors[display.dueTone]
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }

        // Between customers: the shop's name and a welcome.
        ColumnLayout {
            objectName: "displayIdle"
            anchors.centerIn: parent
            anchors.verticalCenterOffset: header.height / 2
            width: parent.width - window.unit * 4
            visible: display.phase === CustomerDisplay.Idle
            spacing: window.unit

            Icon {
                name: "storefront"
                size: window.unit * 4
                color: Theme.primary
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                objectName: "displayIdleShop"
                text: display.shopName
                visible: text.length > 0
                font.family: Theme.fontFamily
                font.pixelSize: window.unit * 2.4
                font.weight: Font.DemiBold
                color: Theme.textStrong
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Text {
                objectName: "displayWelcome"
                text: display.welcomeText
                font.family: Theme.fontFamily
                font.pixelSize: window.unit * 1.5
                color: Theme.textMuted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        // After the sale, for a few seconds: the thanks and the change.
        ColumnLayout {
            objectName: "displayThanks"
            anchors.centerIn: parent
            anchors.verticalCenterOffset: header.height / 2
            width: parent.width - window.unit * 4
            visible: display.phase === CustomerDisplay.ThankYou
            spacing: window.unit

            Icon {
                name: "check_circle"
                size: window.unit * 4
                color: Theme.success
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                objectName: "displayThankYou"
                text: display.thankYouText
                font.family: Theme.fontFamily
                font.pixelSize: window.unit * 2.6
                font.weight: Font.DemiBold
                color: Theme.textStrong
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Text {
                objectName: "displaySaleChange"
                text: display.saleChangeText
                visible: text.length > 0
                font.family: Theme.fontFamily
                font.pixelSize: window.unit * 2
                font.weight: Font.DemiBold
                color: Theme.success
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
        }
    }
}

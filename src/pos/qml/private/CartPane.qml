import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// The cart side of the till: customer, lines, payments and the sale just
// made scroll together; the charge bar stays at the foot.
Rectangle {
    id: root

    required property TillModel till
    // Short and wide (the narrow window's cart): the charge bar stands
    // beside the lines instead of under them.
    readonly property bool barBeside: height < 480 && width >= 640

    color: Theme.surface

    // Scrolls the cart just enough for the item to be in sight.
    function reveal(item) {
        const top = item.mapToItem(lines.contentItem, 0, 0).y
        if (top < lines.contentY)
            lines.contentY = top
        else if (top + item.height > lines.contentY + lines.height)
            lines.contentY = top + item.height - lines.height
    }

    ListView {
        id: lines
        objectName: "cartLines"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.leftMargin: Theme.space16
        anchors.rightMargin: root.barBeside ? bar.width + Theme.space16 * 3 : Theme.space16
        anchors.bottomMargin: root.barBeside ? 0 : bar.height + Theme.space16 * 2
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.till.cart
        // Held at the end while what was asked to be seen there (a payment
        // row) settles its height; a touch lets go.
        property bool keepEnd: false
        onMovementStarted: keepEnd = false
        onContentHeightChanged: if (keepEnd) positionViewAtEnd()
        function showEnd() {
            keepEnd = true
            Qt.callLater(() => lines.positionViewAtEnd())
        }

        header: ColumnLayout {
            // The lint cannot follow the outside ids read below: this file cannot be
            // bound (pragma ComponentBehavior), as Qt 6.4 refuses a bound component
            // that a Loader, a list's header or a table cell makes in its own context.
            // qmllint disable unqualified
            width: lines.width
            spacing: Theme.space12

            TillCustomerSlot {
                till: root.till
                // qmllint enable unqualified
                Layout.fillWidth: true
                Layout.topMargin: Theme.space16
            }

            RowLayout {
                spacing: Theme.space8
                Layout.fillWidth: true
                Layout.minimumHeight: 36
                Heading {
                    text: qsTr("Cart")
                    wrapMode: Text.NoWrap
                }
                Pill {
                    objectName: "cartCount"
                    variant: "quiet"
                    text: root.till.cart.itemCountText // qmllint disable unqualified
                }
                Item { Layout.fillWidth: true }
                IconButton {
                    objectName: "holdSaleButton"
                    visible: root.till.cart.count > 0 // qmllint disable unqualified
                    iconName: "pause_circle"
                    label: qsTr("Hold the sale")
                    size: Theme.controlHeightSmall
                    focusPolicy: Qt.TabFocus
                    onClicked: root.till.held.startHold() // qmllint disable unqualified
                }
                IconButton {
                    objectName: "heldSalesButton"
                    visible: root.till.held.count > 0 // qmllint disable unqualified
                    iconName: "inventory"
                    label: qsTr("Held sales: %1").arg(root.till.held.count) // qmllint disable unqualified
                    size: Theme.controlHeightSmall
                    focusPolicy: Qt.TabFocus
                    onClicked: root.till.held.openList() // qmllint disable unqualified
                    Pill {
                        objectName: "heldSalesCount"
                        variant: "solid"
                        toneColour: Theme.primary
                        size: 16
                        horizontalPadding: 4
                        minimumWidth: 16
                        font.pixelSize: 10
                        text: root.till.held.count // qmllint disable unqualified
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.rightMargin: -2
                        anchors.topMargin: -2
                    }
                }
                AppButton {
                    objectName: "cartDiscountButton"
                    visible: root.till.cart.count > 0 // qmllint disable unqualified
                    variant: "ghost"
                    iconName: "sell"
                    size: Theme.controlHeightSmall
                    text: qsTr("Discount")
                    Accessible.name: qsTr("Cart discount")
                    focusPolicy: Qt.TabFocus
                    onClicked: root.till.openDiscount(DiscountForm.CartDiscount) // qmllint disable unqualified
                }
                AppButton {
                    objectName: "clearCartButton"
                    visible: root.till.cart.count > 0 // qmllint disable unqualified
                    variant: "ghost"
                    tint: Theme.error
                    size: Theme.controlHeightSmall
                    text: qsTr("Clear")
                    focusPolicy: Qt.TabFocus
                    onClicked: root.till.clearCart() // qmllint disable unqualified
                }
            }

            Separator {}

            // What changed in a resumed sale: new prices, products left out.
            Rectangle {
                objectName: "heldSaleNotice"
                visible: root.till.held.notice.length > 0 // qmllint disable unqualified
                radius: Theme.radiusControl
                color: Theme.toneWashes[Tone.Warning]
                implicitHeight: noticeRow.implicitHeight + Theme.space8 * 2
                Layout.fillWidth: true
                RowLayout {
                    id: noticeRow
                    anchors.fill: parent
                    anchors.margins: Theme.space8
                    anchors.leftMargin: Theme.space12
                    spacing: Theme.space8
                    BodyText {
                        text: root.till.held.notice // qmllint disable unqualified
                        color: Theme.textStrong
                        Layout.fillWidth: true
                    }
                    IconButton {
                        iconName: "close"
                        label: qsTr("Dismiss")
                        size: 28
                        focusPolicy: Qt.NoFocus
                        Layout.alignment: Qt.AlignTop
                        onClicked: root.till.held.dismissNotice() // qmllint disable unqualified
                    }
                }
            }
        }

        delegate: CartLineRow {
            width: lines.width // qmllint disable unqualified
            till: root.till // qmllint disable unqualified
        }

        footer: ColumnLayout {
            width: lines.width // qmllint disable unqualified
            spacing: Theme.space16

            // Right under the cart it just emptied, where the cashier looks.
            LastSalePanel {
                visible: root.till.lastSaleVisible // qmllint disable unqualified
                till: root.till // qmllint disable unqualified
                Layout.fillWidth: true
                Layout.topMargin: Theme.space16
            }

            ColumnLayout {
                objectName: "emptyCart"
                visible: root.till.cart.count === 0 // qmllint disable unqualified
                // qmllint enable unqualified
                spacing: Theme.space4
                Layout.fillWidth: true
                Layout.topMargin: Theme.space16
                Art {
                    name: "empty-cart"
                    Layout.preferredWidth: 96
                    Layout.preferredHeight: 72
                    Layout.alignment: Qt.AlignHCenter
                }
                BodyText {
                    text: qsTr("Cart is empty")
                    font.weight: Font.DemiBold
                    color: Theme.textStrong
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                SmallText {
                    text: qsTr("Scan or tap a product to start the sale.")
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
            }

            PaymentSection {
                till: root.till // qmllint disable unqualified
                onRevealRequested: (item) => root.reveal(item)
                Layout.fillWidth: true
                Layout.topMargin: Theme.space8
            }

            Item { implicitHeight: Theme.space4 }
        }
    }

    // What just changed stays in sight: a new line, a new payment row, the
    // sale just made.
    Connections {
        target: root.till.cart
        function onRowsInserted(parent, first, last) {
            lines.keepEnd = false
            Qt.callLater(() => lines.positionViewAtIndex(last, ListView.Contain))
        }
    }
    Connections {
        target: root.till.payments
        function onRowsInserted() {
            lines.showEnd()
        }
    }
    Connections {
        target: root.till
        function onLastSaleChanged() {
            if (root.till.lastSaleVisible) {
                lines.keepEnd = false
                Qt.callLater(() => lines.positionViewAtBeginning())
            }
        }
    }

    Separator {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.top
        anchors.bottomMargin: Theme.space16
        visible: !root.barBeside && !lines.atYEnd
    }
    Separator {
        vertical: true
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: bar.left
        anchors.rightMargin: Theme.space16
        visible: root.barBeside
    }

    ChargeBar {
        id: bar
        till: root.till
        width: root.barBeside ? 320 : root.width - Theme.space16 * 2
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.space16
    }
}

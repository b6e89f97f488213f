import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// The foot of the cart: the subtotal and the cart's discount when it has
// one, the total with its VAT, the change or what is still due, and the
// Charge button with the total in it.
ColumnLayout {
    id: root

    required property TillModel till

    spacing: Theme.space12

    GridLayout {
        visible: root.till.checkout.cartDiscountVisible
        columns: 2
        rowSpacing: 2
        columnSpacing: Theme.space8
        Layout.fillWidth: true
        SmallText {
            text: qsTr("Subtotal")
            Layout.fillWidth: true
        }
        SmallText {
            objectName: "chargeBarSubtotal"
            text: root.till.checkout.subtotalText
            Layout.alignment: Qt.AlignRight
        }
        SmallText {
            objectName: "chargeBarDiscountLabel"
            text: root.till.checkout.cartDiscountLabel
            color: Theme.success
            Layout.fillWidth: true
        }
        SmallText {
            objectName: "chargeBarDiscount"
            text: root.till.checkout.cartDiscountText
            color: Theme.success
            font.weight: Font.Medium
            Layout.alignment: Qt.AlignRight
        }
    }

    RowLayout {
        spacing: Theme.space16
        Layout.fillWidth: true

        ColumnLayout {
            spacing: 0
            SmallText {
                text: qsTr("Total")
                font.weight: Font.Medium
            }
            Text {
                objectName: "chargeBarTotal"
                text: root.till.checkout.totalText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.figureSize
                font.weight: Font.DemiBold
                color: Theme.textStrong
            }
            SmallText {
                objectName: "chargeBarVat"
                visible: root.till.checkout.vatVisible
                text: root.till.checkout.vatText
            }
        }
        Item { Layout.fillWidth: true }
        ColumnLayout {
            visible: root.till.checkout.dueVisible
            spacing: 0
            SmallText {
                objectName: "dueLabel"
                text: root.till.checkout.dueLabel
                font.weight: Font.Medium
                Layout.alignment: Qt.AlignRight
            }
            Text {
                objectName: "dueAmount"
                text: root.till.checkout.dueText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.sectionSize
                font.weight: Font.DemiBold
                color: Theme.toneColors[root.till.checkout.dueTone]
                Layout.alignment: Qt.AlignRight
            }
        }
    }

    T.Button {
        id: charge
        objectName: "chargeButton"
        enabled: root.till.checkout.canCharge
        text: root.till.checkout.chargeText
        implicitHeight: 56
        focusPolicy: Qt.TabFocus
        hoverEnabled: true
        Accessible.name: text
        Layout.fillWidth: true
        onClicked: root.till.charge()
        Keys.onReturnPressed: root.till.charge()
        Keys.onEnterPressed: root.till.charge()

        background: Rectangle {
            radius: Theme.radiusControl + 2
            color: !charge.enabled ? Theme.alpha(Theme.primary, 0.4)
                 : charge.down ? Theme.pressed(Theme.primary)
                 : charge.hovered ? Theme.hovered(Theme.primary) : Theme.primary
            FocusRing {
                baseRadius: parent.radius
                visible: charge.visualFocus
            }
        }
        contentItem: Item {
            implicitHeight: 24
            Row {
                anchors.centerIn: parent
                spacing: Theme.space8
                Spinner {
                    visible: root.till.checkout.charging
                    size: 18
                    color: Theme.onPrimary
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: charge.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    color: Theme.onPrimary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            KeyHint {
                text: root.till.keyHints.charge
                overPrimary: true
                anchors.right: parent.right
                anchors.rightMargin: Theme.space4
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}

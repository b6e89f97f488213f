import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// One cart line: initials, name and price each, its discount, the quantity
// stepper, the discount, price and remove buttons and the line amount. The
// current line (the one the line keys act on) is marked; a click makes a
// line the current one.
Item {
    id: row

    required property TillModel till
    required property int index
    required property string key
    required property string name
    required property string quantityText
    required property bool byMeasure
    required property string priceText
    required property string amountText
    required property string initials
    required property int tone
    required property string decreaseLabel
    required property string increaseLabel
    required property string removeLabel
    required property bool current
    required property string discountText
    required property string discountAmountText
    required property string discountReason
    required property string discountLabel
    required property string overrideLabel

    objectName: "cartLine" + index
    implicitHeight: layout.implicitHeight + Theme.space12 * 2

    Rectangle {
        objectName: "cartLineCurrent"
        visible: row.current && row.till.cart.count > 1
        anchors.fill: parent
        anchors.leftMargin: -Theme.space8
        anchors.rightMargin: -Theme.space8
        radius: Theme.radiusSmall
        color: Theme.alpha(Theme.primary, 0.06)
        Rectangle {
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.topMargin: Theme.space8
            anchors.bottomMargin: Theme.space8
            width: 3
            radius: 2
            color: Theme.primary
        }
    }

    // Under the buttons: a click anywhere else on the line chooses it.
    MouseArea {
        anchors.fill: parent
        onClicked: row.till.cart.current = row.index
    }

    Separator {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    RowLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space12

        InitialsBadge {
            initials: row.initials
            tone: row.tone
            size: 40
            Layout.alignment: Qt.AlignTop
        }

        ColumnLayout {
            spacing: Theme.space4
            Layout.fillWidth: true

            RowLayout {
                spacing: Theme.space8
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 0
                    Layout.fillWidth: true
                    Text {
                        objectName: "cartLineName"
                        text: row.name
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySize
                        font.weight: Font.DemiBold
                        color: Theme.textStrong
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                    }
                    SmallText {
                        objectName: "cartLinePrice"
                        text: row.priceText
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    RowLayout {
                        visible: row.discountText.length > 0 || row.discountReason.length > 0
                        spacing: Theme.space8
                        Layout.fillWidth: true
                        Pill {
                            objectName: "cartLineDiscount"
                            visible: row.discountText.length > 0
                            tone: Tone.Success
                            text: row.discountText
                        }
                        SmallText {
                            objectName: "cartLineDiscountAmount"
                            visible: text.length > 0
                            text: row.discountAmountText
                            color: Theme.success
                            font.weight: Font.Medium
                            wrapMode: Text.NoWrap
                        }
                        SmallText {
                            visible: text.length > 0
                            text: row.discountReason
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                    }
                }
                IconButton {
                    objectName: "cartLineDiscountButton"
                    iconName: "sell"
                    label: row.discountLabel
                    size: Theme.controlHeightSmall
                    focusPolicy: Qt.TabFocus
                    Layout.alignment: Qt.AlignTop
                    onClicked: row.till.openDiscount(DiscountForm.LineDiscount, row.index)
                }
                IconButton {
                    objectName: "cartLinePriceButton"
                    iconName: "edit"
                    label: row.overrideLabel
                    size: Theme.controlHeightSmall
                    focusPolicy: Qt.TabFocus
                    Layout.alignment: Qt.AlignTop
                    onClicked: row.till.openDiscount(DiscountForm.PriceOverride, row.index)
                }
                IconButton {
                    iconName: "delete_outline"
                    label: row.removeLabel
                    size: Theme.controlHeightSmall
                    focusPolicy: Qt.TabFocus
                    Layout.alignment: Qt.AlignTop
                    onClicked: row.till.cart.remove(row.index)
                }
            }

            RowLayout {
                spacing: 0
                Layout.fillWidth: true

                Rectangle {
                    implicitWidth: stepper.implicitWidth
                    implicitHeight: 40
                    radius: Theme.radiusControl
                    color: Theme.surface
                    border.width: 1
                    border.color: Theme.border
                    Row {
                        id: stepper
                        anchors.verticalCenter: parent.verticalCenter
                        IconButton {
                            iconName: "remove"
                            label: row.decreaseLabel
                            size: Theme.controlHeight
                            iconColor: Theme.textStrong
                            focusPolicy: Qt.TabFocus
                            onClicked: row.till.cart.decrease(row.index)
                        }
                        Text {
                            objectName: "cartLineQuantity"
                            width: Math.max(36, implicitWidth + (row.byMeasure ? Theme.space8 : 0))
                            height: 40
                            text: row.quantityText
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodySize
                            font.weight: Font.DemiBold
                            color: Theme.textStrong
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            // A tap types the quantity, as Ctrl+Q does.
                            TapHandler {
                                onTapped: row.till.openQuantity(row.index)
                            }
                        }
                        IconButton {
                            iconName: "add"
                            label: row.increaseLabel
                            size: Theme.controlHeight
                            iconColor: Theme.textStrong
                            focusPolicy: Qt.TabFocus
                            onClicked: row.till.cart.increase(row.index)
                        }
                    }
                }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "cartLineAmount"
                    text: row.amountText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.sectionSize
                    font.weight: Font.DemiBold
                    color: Theme.textStrong
                }
            }
        }
    }
}

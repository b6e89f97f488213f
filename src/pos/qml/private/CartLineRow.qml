import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// One cart line: initials, name and price each, the quantity stepper, the
// remove button and the line amount.
Item {
    id: row

    required property TillModel till
    required property int index
    required property string key
    required property string name
    required property int quantity
    required property string priceText
    required property string amountText
    required property string initials
    required property int tone
    required property string decreaseLabel
    required property string increaseLabel
    required property string removeLabel

    objectName: "cartLine" + index
    implicitHeight: layout.implicitHeight + Theme.space12 * 2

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
                        text: row.priceText
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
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
                            width: 36
                            height: 40
                            text: row.quantity
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodySize
                            font.weight: Font.DemiBold
                            color: Theme.textStrong
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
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

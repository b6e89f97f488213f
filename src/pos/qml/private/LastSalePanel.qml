import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// The sale just made: its receipt number and customer, its total, where
// KRA's invoice of it stands, printing.
Rectangle {
    id: root

    required property TillModel till

    objectName: "lastSalePanel"
    radius: Theme.radiusCard
    color: Theme.toneWashes[Tone.Success]
    border.width: 1
    border.color: Theme.alpha(Theme.success, 0.4)
    implicitHeight: column.implicitHeight + Theme.space16 * 2

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.space16
        spacing: Theme.space8

        RowLayout {
            spacing: Theme.space12
            Layout.fillWidth: true
            Rectangle {
                implicitWidth: 36
                implicitHeight: 36
                radius: 18
                color: Theme.success
                Icon {
                    anchors.centerIn: parent
                    name: "check"
                    size: 22
                    color: "white"
                }
            }
            ColumnLayout {
                spacing: 0
                Layout.fillWidth: true
                Heading {
                    text: qsTr("Sale complete")
                    Layout.fillWidth: true
                }
                SmallText {
                    objectName: "lastSaleLine"
                    text: root.till.lastSaleLine
                    elide: Text.ElideMiddle
                    wrapMode: Text.NoWrap
                    Layout.fillWidth: true
                }
            }
            Text {
                objectName: "lastSaleTotal"
                text: root.till.lastSaleTotal
                font.family: Theme.fontFamily
                font.pixelSize: Theme.sectionSize
                font.weight: Font.Bold
                color: Theme.textStrong
            }
        }

        // KRA's word on the sale, once a sync has brought it.
        EtimsChip {
            objectName: "lastSaleKra"
            look: root.till.lastSaleKra
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: Theme.space8
            Layout.fillWidth: true
            AppButton {
                objectName: "printReceiptButton"
                variant: "outline"
                iconName: "print"
                size: Theme.controlHeight
                text: root.till.printing.printButtonText
                focusPolicy: Qt.TabFocus
                onClicked: root.till.printing.printReceipt()
            }
            AppButton {
                objectName: "choosePrinterButton"
                visible: root.till.printing.canChoosePrinter
                variant: "ghost"
                size: Theme.controlHeight
                text: qsTr("Choose printer…")
                focusPolicy: Qt.TabFocus
                onClicked: root.till.printing.printReceiptChoosing()
            }
            Item { Layout.fillWidth: true }
        }
        AppCheckBox {
            objectName: "autoPrintBox"
            text: qsTr("Print automatically after each sale")
            checked: root.till.printing.autoPrint
            focusPolicy: Qt.TabFocus
            onToggled: root.till.printing.autoPrint = checked
            Layout.fillWidth: true
        }

        // The receipt printer's trouble; the sale itself is done.
        RowLayout {
            visible: root.till.printing.printProblem.length > 0
            spacing: Theme.space8
            Layout.fillWidth: true
            Icon {
                name: "print_disabled"
                color: Theme.error
            }
            SmallText {
                objectName: "printProblem"
                text: root.till.printing.printProblem
                color: Theme.error
                Layout.fillWidth: true
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.BackOffice

// The stock take: scan or type what is on the shelves, then save the counts
// that differ from the records.
ScreenFrame {
    id: root
    objectName: "stockTakeScreen"

    readonly property int expectedWidth: 140
    readonly property int countedWidth: 180

    title: qsTr("Stock take")
    error: stock.error

    StockTakeModel {
        id: stock
        objectName: "stockTake"
        store: Shell.shop.store
    }

    actions: [
        AppButton {
            objectName: "saveCountsButton"
            iconName: "save"
            text: qsTr("Save counts")
            busy: stock.saving
            enabled: !stock.saving
            onClicked: stock.save()
        }
    ]

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.space12

        BodyText {
            objectName: "stockTakeMessage"
            visible: text.length > 0
            text: stock.message
            color: Theme.success
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: Theme.space12
            Layout.fillWidth: true

            AppTextField {
                id: scanField
                objectName: "scanField"
                focus: true
                leadingIcon: "qr_code_scanner"
                placeholderText: qsTr("Scan barcode")
                text: stock.scanText
                Layout.fillWidth: true
                Layout.maximumWidth: 420
                onTextEdited: stock.scanText = text
                Keys.onReturnPressed: stock.submitScan()
                Keys.onEnterPressed: stock.submitScan()
            }
            SmallText {
                objectName: "stockTakeCount"
                text: stock.progressText
                Layout.fillWidth: true
            }
        }

        Card {
            id: frame
            padding: 0
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: rows
                objectName: "stockTakeRows"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                model: stock
                reuseItems: true
                boundsBehavior: Flickable.StopAtBounds
                headerPositioning: ListView.OverlayHeader
                opacity: stock.loading ? 0.6 : 1
                Accessible.role: Accessible.Table
                Accessible.name: qsTr("Stock take")

                header: Rectangle {
                    z: 2
                    // The lint cannot follow the outside ids read below: this file cannot be
                    // bound (pragma ComponentBehavior), as Qt 6.4 refuses a bound component
                    // that a Loader, a list's header or a table cell makes in its own context.
                    width: rows.width // qmllint disable unqualified
                    height: 40
                    color: Theme.surfaceMuted
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: Theme.space12
                        anchors.rightMargin: Theme.space12
                        spacing: Theme.space12
                        HeaderText {
                            text: qsTr("Product")
                            Layout.fillWidth: true
                        }
                        HeaderText {
                            text: qsTr("Expected")
                            horizontalAlignment: Text.AlignRight
                            // Outside ids again (see above).
                            // qmllint disable unqualified
                            Layout.preferredWidth: root.expectedWidth
                        }
                        HeaderText {
                            text: qsTr("Counted")
                            Layout.preferredWidth: root.countedWidth
                            // qmllint enable unqualified
                        }
                    }
                    Separator {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        color: Theme.border
                    }
                }

                delegate: Rectangle {
                    id: line
                    required property int index
                    required property string name
                    required property string expected
                    required property string counted
                    required property bool isCounted

                    width: rows.width // qmllint disable unqualified
                    height: 44
                    color: line.isCounted ? Theme.alpha(Theme.primary, 0.05) : "transparent"

                    // A recycled row shows its new product's count.
                    onCountedChanged: if (countField.text !== counted) countField.text = counted

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: Theme.space12
                        anchors.rightMargin: Theme.space12
                        spacing: Theme.space12
                        BodyText {
                            text: line.name
                            elide: Text.ElideRight
                            wrapMode: Text.NoWrap
                            color: Theme.textStrong
                            Layout.fillWidth: true
                        }
                        BodyText {
                            text: line.expected
                            horizontalAlignment: Text.AlignRight
                            // Outside ids again (see above).
                            // qmllint disable unqualified
                            Layout.preferredWidth: root.expectedWidth
                        }
                        AppTextField {
                            id: countField
                            objectName: "count:" + line.index
                            size: 34
                            text: line.counted
                            placeholderText: line.expected
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            Accessible.name: qsTr("Counted %1").arg(line.name)
                            Layout.preferredWidth: root.countedWidth
                            onTextEdited: stock.setCount(line.index, text)
                            // qmllint enable unqualified
                        }
                    }
                    Separator {
                        anchors.bottom: parent.bottom
                        width: parent.width
                    }
                }
            }

            BodyText {
                objectName: "stockTakeEmpty"
                visible: !stock.loading && stock.count === 0
                x: Theme.space16
                y: 40 + Theme.space16
                width: frame.width - Theme.space32
                text: qsTr("No products yet.")
                color: Theme.textMuted
            }
        }
    }

    component HeaderText: Text {
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: Theme.smallSize
        font.weight: Font.DemiBold
        color: Theme.textMuted
    }
}

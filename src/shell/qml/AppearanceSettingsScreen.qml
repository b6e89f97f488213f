import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell

// /settings/appearance: the language of the screens and the six themes, each
// previewed in its own colours; choosing either changes the whole window at once.
Item {
    id: root
    objectName: "appearanceSettingsScreen"

    implicitHeight: languageCard.implicitHeight + Theme.space16 + card.implicitHeight

    Card {
        id: languageCard
        width: parent.width
        implicitHeight: languageColumn.implicitHeight + padding * 2

        ColumnLayout {
            id: languageColumn
            anchors.fill: parent
            anchors.margins: languageCard.padding
            spacing: Theme.space12

            ColumnLayout {
                spacing: 2
                Heading {
                    text: qsTr("Language")
                }
                BodyText {
                    text: qsTr("Choose the language of this device's screens. Receipts keep their own language.")
                    color: Theme.textMuted
                    Layout.fillWidth: true
                }
            }

            // Each language is named in its own words, whatever the screen's language.
            SegmentedControl {
                objectName: "languageChoice"
                prefix: "language"
                options: [
                    { "label": "English", "value": "en" },
                    { "label": "Kiswahili", "value": "sw" },
                    { "label": "العربية", "value": "ar" }
                ]
                current: Shell.locale.locale
                Accessible.name: qsTr("Language")
                onActivated: (value) => Shell.locale.updateLocale(value)
            }
        }
    }

    Card {
        id: card
        y: languageCard.height + Theme.space16
        width: parent.width
        implicitHeight: column.implicitHeight + padding * 2

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: card.padding
            spacing: Theme.space16

            ColumnLayout {
                spacing: 2
                Heading {
                    text: qsTr("Theme")
                }
                BodyText {
                    text: qsTr("Pick how Tendaro looks on this device. Other devices keep their own choice.")
                    color: Theme.textMuted
                    Layout.fillWidth: true
                }
            }

            GridLayout {
                columns: Shell.breakpoints.lgAndUp ? 3 : 2
                columnSpacing: Theme.space16
                rowSpacing: Theme.space16
                Layout.fillWidth: true

                Repeater {
                    model: Shell.theme.themes

                    delegate: T.AbstractButton {
                        id: themeCard
                        required property var modelData
                        readonly property bool inUse: Shell.theme.tendaroTheme === modelData.id

                        objectName: "theme:" + modelData.id
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: preview.height + footerRow.implicitHeight + Theme.space12 * 3
                        checkable: true
                        checked: inUse
                        focusPolicy: Qt.StrongFocus
                        hoverEnabled: true
                        Accessible.role: Accessible.Button
                        Accessible.name: inUse ? qsTr("%1, in use").arg(qsTranslate("Palette", modelData.label))
                                               : qsTranslate("Palette", modelData.label)
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        // The button only asks; the provider decides what is in use.
                        onClicked: {
                            checked = Qt.binding(() => themeCard.inUse)
                            Shell.theme.setTendaroTheme(modelData.id)
                        }

                        background: Rectangle {
                            radius: Theme.radiusCard
                            color: themeCard.inUse ? Theme.alpha(Theme.primary, 0.08) : themeCard.hovered ? Theme.hover : Theme.surface
                            border.width: themeCard.inUse ? 2 : 1
                            border.color: themeCard.inUse ? Theme.primary : Theme.border
                            FocusRing {
                                baseRadius: Theme.radiusCard
                                visible: themeCard.visualFocus
                            }
                        }

                        contentItem: Item {
                            // The preview, drawn in the theme's own swatches.
                            Rectangle {
                                id: preview
                                x: Theme.space12
                                y: Theme.space12
                                width: parent.width - Theme.space24
                                height: 120
                                radius: 8
                                color: themeCard.modelData.background
                                border.width: 1
                                border.color: Theme.edgeOf(themeCard.modelData.background)
                                clip: true

                                Rectangle {
                                    id: band
                                    width: parent.width
                                    height: 30
                                    color: themeCard.modelData.primary
                                    Text {
                                        anchors.left: parent.left
                                        anchors.leftMargin: 10
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: qsTr("Till")
                                        color: "white"
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 12
                                        font.weight: Font.DemiBold
                                    }
                                    Rectangle {
                                        anchors.right: parent.right
                                        anchors.rightMargin: 10
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: chip.implicitWidth + 12
                                        height: 16
                                        radius: 8
                                        color: Qt.rgba(1, 1, 1, 0.22)
                                        border.width: 1
                                        border.color: "white"
                                        Text {
                                            id: chip
                                            anchors.centerIn: parent
                                            text: qsTr("POS")
                                            color: "white"
                                            font.family: Theme.fontFamily
                                            font.pixelSize: 9
                                            font.weight: Font.DemiBold
                                        }
                                    }
                                }
                                Rectangle {
                                    x: 10
                                    y: band.height + 8
                                    width: parent.width - 20
                                    height: 44
                                    radius: 6
                                    color: themeCard.modelData.surface
                                    border.width: 1
                                    border.color: Theme.edgeOf(themeCard.modelData.surface)
                                    Column {
                                        anchors.left: parent.left
                                        anchors.leftMargin: 8
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 1
                                        Text {
                                            text: "Tendaro"
                                            color: themeCard.modelData.text
                                            font.family: Theme.fontFamily
                                            font.pixelSize: 12
                                            font.weight: Font.DemiBold
                                        }
                                        Text {
                                            text: "KES 120.00"
                                            color: themeCard.modelData.muted
                                            font.family: Theme.fontFamily
                                            font.pixelSize: 11
                                        }
                                    }
                                }
                                Row {
                                    x: 10
                                    anchors.bottom: parent.bottom
                                    anchors.bottomMargin: 10
                                    spacing: 6
                                    Rectangle {
                                        width: 48
                                        height: 8
                                        radius: 4
                                        color: themeCard.modelData.primary
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    Rectangle {
                                        width: 8
                                        height: 8
                                        radius: 4
                                        color: themeCard.modelData.warning
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    Rectangle {
                                        width: 8
                                        height: 8
                                        radius: 4
                                        color: themeCard.modelData.error
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                }
                            }

                            RowLayout {
                                id: footerRow
                                anchors.left: preview.left
                                anchors.right: preview.right
                                anchors.top: preview.bottom
                                anchors.topMargin: Theme.space12
                                spacing: 6
                                BodyText {
                                    text: qsTranslate("Palette", themeCard.modelData.label)
                                    color: Theme.textStrong
                                    font.weight: Font.Medium
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                    wrapMode: Text.NoWrap
                                }
                                Icon {
                                    visible: themeCard.inUse
                                    name: "check_circle"
                                    size: Theme.iconSize
                                    color: Theme.primary
                                }
                                SmallText {
                                    objectName: "inUse"
                                    visible: themeCard.inUse
                                    text: qsTr("In use")
                                    color: Theme.primary
                                    font.weight: Font.DemiBold
                                    wrapMode: Text.NoWrap
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

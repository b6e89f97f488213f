import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// One key figure: its label, the value, a note and the change against the
// period before, the figure of the change in the success or error colour.
Card {
    id: root

    required property var figure
    readonly property color toneColour: Theme.toneColors[figure.changeTone]

    padding: Theme.space16 + Theme.space4
    implicitHeight: column.implicitHeight + padding * 2
    Accessible.role: Accessible.Grouping
    Accessible.name: figure.label + ": " + figure.value

    // The value's natural width, to shrink large amounts into narrow cards.
    TextMetrics {
        id: natural
        font.family: Theme.fontFamily
        font.pixelSize: Theme.figureSize
        font.weight: Font.DemiBold
        text: root.figure.value
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: root.padding
        spacing: Theme.space4

        Text {
            text: root.figure.label
            font.family: Theme.fontFamily
            font.pixelSize: Theme.labelSize
            font.weight: Font.Medium
            color: Theme.textMuted
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
        }

        ReportsFigure {
            objectName: "figure:" + root.figure.key
            text: root.figure.value
            // Tabular digits run a little wider than the measured ones.
            pixelSize: Math.max(Theme.sectionSize, Math.min(Theme.figureSize,
                                Math.floor(Theme.figureSize * column.width / (natural.advanceWidth * 1.08 + 1))))
            weight: Font.DemiBold
            color: Theme.figureColors[root.figure.valueTone]
            Layout.topMargin: 2
            Layout.preferredHeight: 32
        }

        SmallText {
            objectName: "note:" + root.figure.key
            text: root.figure.note
            // Keeps the cards of a row the same height.
            opacity: text.length > 0 ? 1 : 0
            Layout.fillWidth: true
        }

        Flow {
            objectName: "change:" + root.figure.key
            Layout.fillWidth: true
            Layout.topMargin: Theme.space4
            spacing: Theme.space4
            Accessible.role: Accessible.StaticText
            Accessible.name: root.figure.changeText

            Icon {
                visible: root.figure.changeIcon.length > 0
                name: root.figure.changeIcon
                size: Theme.iconSizeSmall
                color: root.toneColour
                height: 16
            }
            Text {
                visible: text.length > 0
                text: root.figure.changeFigure
                font.family: Theme.fontFamily
                font.pixelSize: Theme.smallSize
                font.weight: Font.DemiBold
                color: root.toneColour
                lineHeight: 16
                lineHeightMode: Text.FixedHeight
            }
            SmallText {
                text: root.figure.changeRest
                width: Math.min(Math.ceil(restWidth.advanceWidth) + 1, parent.width)

                TextMetrics {
                    id: restWidth
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.smallSize
                    text: root.figure.changeRest
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// The days as a table, newest first: at most 320 pixels high, scrolling
// under a header row that stays.
ListView {
    id: root

    required property var rows

    objectName: "salesTable"
    implicitHeight: Math.min(320, contentHeight)
    clip: true
    model: rows
    boundsBehavior: Flickable.StopAtBounds
    headerPositioning: ListView.OverlayHeader
    Accessible.role: Accessible.Table
    Accessible.name: qsTr("Sales by day")


    header: Rectangle {
        z: 2
        // The lint cannot follow the outside ids read below: this file cannot be
        // bound (pragma ComponentBehavior), as Qt 6.4 refuses a bound component
        // that a Loader, a list's header or a table cell makes in its own context.
        width: root.width // qmllint disable unqualified
        height: Theme.rowHeight
        color: Theme.surfaceMuted
        radius: Theme.radiusControl

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.space12
            anchors.rightMargin: Theme.space12
            spacing: Theme.space12
            Repeater {
                model: [{ "text": qsTr("Day"), "fill": true }, { "text": qsTr("Sales"), "fill": false }, { "text": qsTr("Amount"), "fill": false }]
                delegate: Text {
                    required property var modelData
                    required property int index
                    text: modelData.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.smallSize
                    font.weight: Font.DemiBold
                    color: Theme.textMuted
                    horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignRight
                    Layout.fillWidth: modelData.fill
                    Layout.preferredWidth: index === 1 ? 72 : index === 2 ? 140 : -1
                    Accessible.role: Accessible.ColumnHeader
                    Accessible.name: text
                }
            }
        }
    }

    delegate: Item {
        id: row
        required property var modelData
        required property int index
        readonly property color ink: modelData.zero ? Theme.textMuted : Theme.text

        width: root.width // qmllint disable unqualified
        height: Theme.rowHeight
        Accessible.role: Accessible.Row
        Accessible.name: modelData.day + ", " + modelData.sales + ", " + modelData.amount

        Separator {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.space12
            anchors.rightMargin: Theme.space12
            spacing: Theme.space12

            Text {
                text: row.modelData.day
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySize
                color: row.ink
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Item {
                Layout.preferredWidth: 72
                implicitHeight: sales.implicitHeight
                ReportsFigure {
                    id: sales
                    anchors.right: parent.right
                    text: row.modelData.sales
                    color: row.ink
                }
            }
            Item {
                Layout.preferredWidth: 140
                implicitHeight: amount.implicitHeight
                ReportsFigure {
                    id: amount
                    anchors.right: parent.right
                    text: row.modelData.amount
                    color: row.ink
                }
            }
        }
    }
}

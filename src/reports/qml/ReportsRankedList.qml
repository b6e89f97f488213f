pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// A ranked list (top products, expenses by category): rank, name, detail
// and amount, with a thin bar under each row against the first row's value.
// On narrow windows the detail moves under the bar.
ReportsCard {
    id: root

    required property var list
    property color barColour: Theme.primary

    readonly property bool narrow: !Shell.breakpoints.smAndUp
    readonly property var rows: list.rows || []

    caption: list.caption || ""

    BodyText {
        objectName: "emptyText"
        visible: root.rows.length === 0
        text: root.list.emptyText || ""
        color: Theme.textMuted
        Layout.fillWidth: true
    }

    Repeater {
        model: root.rows
        delegate: ColumnLayout {
            id: entry
            required property var modelData
            objectName: "rank:" + modelData.rank
            spacing: 6
            Layout.fillWidth: true
            Accessible.role: Accessible.ListItem
            Accessible.name: modelData.rank + ". " + modelData.name + ", " + modelData.detail + ", " + modelData.value

            RowLayout {
                spacing: Theme.space12
                Layout.fillWidth: true

                Rectangle {
                    implicitWidth: 24
                    implicitHeight: 24
                    radius: 12
                    color: Theme.surfaceMuted
                    Text {
                        anchors.centerIn: parent
                        text: entry.modelData.rank
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.smallSize
                        font.weight: Font.DemiBold
                        color: Theme.textMuted
                    }
                }
                Text {
                    id: name
                    text: entry.modelData.name
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.Medium
                    color: Theme.textStrong
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true

                    HoverHandler {
                        id: nameHover
                    }
                    ToolTipText {
                        text: entry.modelData.name
                        visible: nameHover.hovered && name.truncated
                    }
                }
                SmallText {
                    visible: !root.narrow
                    text: entry.modelData.detail
                    wrapMode: Text.NoWrap
                }
                ReportsFigure {
                    text: entry.modelData.value
                    weight: Font.DemiBold
                    Layout.leftMargin: Theme.space8
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 36
                implicitHeight: 6
                radius: 3
                color: Theme.surfaceMuted

                Rectangle {
                    objectName: "bar"
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    width: parent.width * entry.modelData.fraction
                    radius: 3
                    color: root.barColour
                }
            }

            SmallText {
                visible: root.narrow
                text: entry.modelData.detail
                Layout.leftMargin: 36
                Layout.fillWidth: true
            }
        }
    }
}

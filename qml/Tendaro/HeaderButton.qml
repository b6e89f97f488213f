import QtQuick
import QtQuick.Templates as T
import Tendaro.Shell

// A sortable column's header: its title and an arrow for the order it
// sorts in (none, ascending, descending); a click asks for the next order.
T.AbstractButton {
    id: control

    property int sortOrder: SortOrder.Unsorted
    readonly property bool sorted: sortOrder === SortOrder.Ascending || sortOrder === SortOrder.Descending

    implicitHeight: Theme.controlHeightTiny
    implicitWidth: sortRow.implicitWidth + Theme.space8
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.ColumnHeader
    Accessible.name: text
    Accessible.description: sortOrder === SortOrder.Ascending ? qsTr("ascending")
                          : sortOrder === SortOrder.Descending ? qsTr("descending") : ""
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Item {
        Row {
            id: sortRow
            anchors.verticalCenter: parent.verticalCenter
            x: Theme.space4
            spacing: 4
            Text {
                text: control.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.smallSize
                font.weight: Font.DemiBold
                color: control.sorted ? Theme.textStrong : Theme.textMuted
                anchors.verticalCenter: parent.verticalCenter
            }
            Icon {
                name: control.sortOrder === SortOrder.Ascending ? "arrow_upward"
                    : control.sortOrder === SortOrder.Descending ? "arrow_downward" : "unfold_more"
                size: Theme.iconSizeSmall
                opacity: control.sorted ? 1 : 0.45
                color: control.sorted ? Theme.primary : Theme.textMuted
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle {
        radius: Theme.radiusSmall
        color: control.hovered ? Theme.hover : "transparent"
        FocusRing {
            baseRadius: Theme.radiusSmall
            visible: control.visualFocus
        }
    }
}

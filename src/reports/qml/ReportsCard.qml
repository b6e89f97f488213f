import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// A section of the dashboard on its own card: the heading with an optional
// caption under it and controls at the end of its row, then the content.
Card {
    id: root

    property string title
    property string caption
    property alias headerEnd: endRow.data
    default property alias content: body.data

    implicitHeight: column.implicitHeight + padding * 2

    // Top-aligned: a card stretched to its neighbour's height keeps the room at its foot.
    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: root.padding
        spacing: Theme.space16

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space12

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Heading {
                    text: root.title
                    Layout.fillWidth: true
                }
                SmallText {
                    objectName: "sectionCaption"
                    visible: root.caption.length > 0
                    text: root.caption
                    Layout.fillWidth: true
                }
            }
            Row {
                id: endRow
                spacing: Theme.space4
                Layout.alignment: Qt.AlignTop
            }
        }

        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: Theme.space12
        }
    }
}

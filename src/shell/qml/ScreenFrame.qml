import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// The frame of every back-office screen (Screen): the title with the action at the
// end of its row, the error line, then the body. Sets the window title.
Item {
    id: root

    property string title
    property string error: ""
    property alias actions: actionRow.data
    default property alias content: body.data
    readonly property int margin: Shell.breakpoints.smAndUp ? Theme.space24 : Theme.space16

    objectName: "screen"
    onTitleChanged: if (title.length > 0) Shell.setPageTitle(title)
    Component.onCompleted: if (title.length > 0) Shell.setPageTitle(title)

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: root.margin
        spacing: Theme.space16

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space12

            Heading {
                objectName: "screenTitle"
                level: "page"
                text: root.title
                Layout.fillWidth: true
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
            Row {
                id: actionRow
                spacing: Theme.space8
                Layout.alignment: Qt.AlignVCenter
            }
        }

        ScreenError {
            objectName: "screenError"
            text: root.error
            Layout.fillWidth: true
        }

        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}

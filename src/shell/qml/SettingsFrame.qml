import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// The settings pages: the heading, the two tabs, then the page, at most
// 896 pixels wide.
Item {
    id: root
    objectName: "settingsFrame"

    readonly property int margin: Shell.breakpoints.smAndUp ? Theme.space24 : Theme.space16

    Flickable {
        id: flick
        objectName: "settingsBody"
        anchors.fill: parent
        contentHeight: column.implicitHeight + root.margin * 2
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: root.margin
            y: root.margin
            width: Math.min(896, flick.width - root.margin * 2)
            spacing: Theme.space16

            Heading {
                level: "page"
                text: qsTr("Settings")
            }

            Row {
                spacing: Theme.space8
                Repeater {
                    model: [{ "title": qsTr("General"), "path": "/settings/general", "icon": "tune" },
                            { "title": qsTr("Appearance"), "path": "/settings/appearance", "icon": "palette" }]
                    delegate: ChoiceChip {
                        required property var modelData
                        objectName: "tab:" + modelData.path
                        text: modelData.title
                        iconName: modelData.icon
                        chosen: Shell.router.path === modelData.path
                        outlined: false
                        ink: Theme.textMuted
                        chosenInk: Theme.textStrong
                        font.pixelSize: Theme.bodySize
                        Accessible.role: Accessible.PageTab
                        Accessible.selected: chosen
                        onClicked: Shell.router.navigate(modelData.path)
                    }
                }
            }

            ScreenHost {
                Layout.fillWidth: true
                Layout.preferredHeight: item ? (item as Item).implicitHeight : 0
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell

// A filter that takes one of a few values: a button naming the choice, and
// the choices in a popup under it.
AppButton {
    id: control

    // {value, label}
    property var options: []
    property string current: ""
    signal chosen(string value)

    variant: "outline"
    size: Theme.controlHeightSmall
    iconName: "filter_list"
    onClicked: menu.open()

    AppPopup {
        id: menu
        objectName: control.objectName + "Menu"
        y: control.height + Theme.space4
        // Under the button, from its start: its right end in Arabic.
        x: control.mirrored ? control.width - width : 0
        width: Math.max(control.width, 220)
        height: Math.min(list.contentHeight + topPadding + bottomPadding, 480)
        focus: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
        onOpened: list.forceActiveFocus()

        contentItem: ListView {
            id: list
            clip: true
            model: control.options
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: true
            currentIndex: control.options.findIndex(o => o.value === control.current)
            delegate: T.ItemDelegate {
                id: entry
                required property var modelData
                required property int index
                readonly property bool chosen: modelData.value === control.current

                objectName: control.objectName + ":" + (modelData.value.length > 0 ? modelData.value : "all")
                width: ListView.view.width
                implicitHeight: Theme.controlHeightSmall
                focus: ListView.isCurrentItem
                hoverEnabled: true
                highlighted: ListView.isCurrentItem
                Accessible.role: Accessible.MenuItem
                Accessible.name: modelData.label
                Accessible.checked: chosen
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: {
                    menu.close()
                    control.chosen(modelData.value)
                }

                contentItem: Row {
                    leftPadding: Theme.space12
                    rightPadding: Theme.space12
                    spacing: Theme.space8
                    Icon {
                        name: "check"
                        size: Theme.iconSize
                        color: Theme.primary
                        opacity: entry.chosen ? 1 : 0
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    BodyText {
                        width: entry.width - Theme.space24 - Theme.space8 - Theme.iconSize
                        text: entry.modelData.label
                        color: Theme.textStrong
                        font.weight: entry.chosen ? Font.DemiBold : Font.Normal
                        elide: Text.ElideRight
                        wrapMode: Text.NoWrap
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                background: Rectangle {
                    radius: Theme.radiusSmall
                    color: entry.highlighted ? Theme.primarySoft : entry.hovered ? Theme.hover : "transparent"
                }
            }
        }
    }
}

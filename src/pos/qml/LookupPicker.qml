pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// One record chosen by typing part of its name: a field with a drop-down
// list under it, worked by mouse or by the arrow keys, Enter and Escape.
FocusScope {
    id: root

    property alias kind: picker.kind
    property alias store: picker.store
    property alias limit: picker.limit
    property alias status: picker.status
    property alias selected: picker.selected
    property string label: ""
    property string placeholder: ""
    property string icon: ""
    readonly property alias model: picker
    readonly property alias field: field

    // The user chose an item, or cleared the choice (null).
    signal picked(var item)

    // Types into the field as a user would.
    function search(text: string) {
        field.forceActiveFocus()
        picker.edit(text)
    }

    implicitWidth: 320
    implicitHeight: column.implicitHeight

    LookupPickerModel {
        id: picker
        store: Shell.shop.store
        onSelectionChanged: (item) => root.picked(item)
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 6

        Text {
            visible: root.label.length > 0
            text: root.label
            font.family: Theme.fontFamily
            font.pixelSize: Theme.labelSize
            font.weight: Font.Medium
            color: Theme.textStrong
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
        }

        AppTextField {
            id: field
            objectName: root.objectName.length > 0 ? root.objectName + "Field" : "lookupField"
            Layout.fillWidth: true
            focus: true
            leadingIcon: root.icon
            placeholderText: root.placeholder.length > 0 ? root.placeholder : picker.defaultPlaceholder
            text: picker.inputText
            clearable: picker.clearVisible
            Accessible.role: Accessible.ComboBox
            Accessible.name: root.label.length > 0 ? root.label : placeholderText
            onTextEdited: picker.edit(text)
            onCleared: picker.clear()
            Keys.onPressed: (event) => { event.accepted = picker.handleKey(event.key) }
            onActiveFocusChanged: if (!activeFocus) picker.closeList()
        }
    }

    AppPopup {
        id: popup
        parent: field
        y: field.height + 4
        width: field.width
        padding: 4
        implicitHeight: Math.min(contentItem.implicitHeight, 320) + topPadding + bottomPadding
        visible: picker.listVisible
        focus: false
        closePolicy: T.Popup.CloseOnPressOutsideParent
        onClosed: if (picker.open) picker.closeList()

        background: Card {
            padding: 0
            radius: Theme.radiusControl
        }

        contentItem: Item {
            objectName: root.objectName.length > 0 ? root.objectName + "List" : "lookupList"
            implicitHeight: picker.message.length > 0 ? messageText.implicitHeight + Theme.space16 : list.contentHeight

            BodyText {
                id: messageText
                objectName: "lookupMessage"
                visible: picker.message.length > 0
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: Theme.space12
                anchors.rightMargin: Theme.space12
                text: picker.message
                color: Theme.toneColors[picker.messageTone]
            }

            ListView {
                id: list
                visible: picker.message.length === 0
                anchors.fill: parent
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: picker.entries
                currentIndex: picker.highlighted
                highlightFollowsCurrentItem: false
                onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)

                delegate: T.ItemDelegate {
                    id: entry
                    required property int index
                    required property string label
                    required property string detail

                    objectName: "lookupEntry" + index
                    width: ListView.view.width
                    implicitHeight: entryText.implicitHeight + Theme.space8 * 2
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: true
                    highlighted: index === picker.highlighted
                    Accessible.name: detail.length > 0 ? label + ", " + detail : label
                    onHoveredChanged: if (hovered) picker.highlighted = index
                    onClicked: picker.choose(index)

                    contentItem: Column {
                        id: entryText
                        leftPadding: Theme.space12
                        rightPadding: Theme.space12
                        spacing: 2
                        BodyText {
                            width: entry.width - Theme.space24
                            text: entry.label
                            color: Theme.textStrong
                            elide: Text.ElideRight
                            wrapMode: Text.NoWrap
                        }
                        SmallText {
                            visible: entry.detail.length > 0
                            width: entry.width - Theme.space24
                            text: entry.detail
                            elide: Text.ElideRight
                            wrapMode: Text.NoWrap
                        }
                    }
                    background: Rectangle {
                        radius: Theme.radiusSmall
                        color: entry.highlighted ? Theme.primarySoft : "transparent"
                    }
                }
            }
        }
    }
}

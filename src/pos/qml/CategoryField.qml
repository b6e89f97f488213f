pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// A category typed as free text, with the names the shop has offered as the
// user types; a new category is simply typed in full.
FocusScope {
    id: root

    property alias text: category.text
    property alias store: category.store
    property string label: ""
    property string placeholder: ""
    readonly property alias model: category
    readonly property alias field: field

    // Every change of the text the user makes, typed or chosen.
    signal textEdited(string text)

    function search(text: string) {
        field.forceActiveFocus()
        category.edit(text)
    }

    implicitWidth: 320
    implicitHeight: column.implicitHeight

    CategoryFieldModel {
        id: category
        store: Shell.shop.store
        onTextEdited: (text) => root.textEdited(text)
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
            objectName: root.objectName.length > 0 ? root.objectName + "Field" : "categoryField"
            Layout.fillWidth: true
            focus: true
            placeholderText: root.placeholder
            text: category.text
            Accessible.role: Accessible.ComboBox
            Accessible.name: root.label.length > 0 ? root.label : placeholderText
            onTextEdited: category.edit(text)
            Keys.onPressed: (event) => { event.accepted = category.handleKey(event.key) }
            onActiveFocusChanged: if (!activeFocus) category.closeList()
        }
    }

    AppPopup {
        parent: field
        y: field.height + 4
        width: field.width
        padding: 4
        implicitHeight: Math.min(list.contentHeight, 280) + topPadding + bottomPadding
        visible: category.listVisible
        focus: false
        closePolicy: T.Popup.CloseOnPressOutsideParent
        onClosed: category.closeList()

        background: Card {
            padding: 0
            radius: Theme.radiusControl
        }

        contentItem: ListView {
            id: list
            objectName: root.objectName.length > 0 ? root.objectName + "List" : "categoryList"
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: category.entries
            currentIndex: category.highlighted

            delegate: T.ItemDelegate {
                id: entry
                required property int index
                required property string label

                width: ListView.view.width
                implicitHeight: 36
                focusPolicy: Qt.NoFocus
                hoverEnabled: true
                highlighted: index === category.highlighted
                Accessible.name: label
                onHoveredChanged: if (hovered) category.highlighted = index
                onClicked: category.choose(index)

                contentItem: BodyText {
                    leftPadding: Theme.space12
                    rightPadding: Theme.space12
                    text: entry.label
                    color: Theme.textStrong
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                }
                background: Rectangle {
                    radius: Theme.radiusSmall
                    color: entry.highlighted ? Theme.primarySoft : "transparent"
                }
            }
        }
    }
}

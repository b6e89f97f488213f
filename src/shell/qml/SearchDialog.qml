pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell

// Finds a screen by an approximate match of its title. The arrow keys move
// between the field and the results, wrapping at the ends.
AppPopup {
    id: root

    property var results: []
    property int current: -1 // -1: the field

    objectName: "searchDialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: 80
    width: Math.min(560, parent ? parent.width - 32 : 560)
    padding: 0
    // Templates give a popup no size of its own.
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

    onOpened: {
        field.text = ""
        root.current = -1
        field.forceActiveFocus()
    }
    onCurrentChanged: {
        if (current < 0)
            field.forceActiveFocus()
        else if (rows.itemAt(current))
            rows.itemAt(current).forceActiveFocus()
    }

    function move(step) {
        const count = results.length
        if (count === 0)
            return
        // Positions -1 (the field) .. count-1, wrapping.
        let next = current + step
        if (next < -1)
            next = count - 1
        else if (next >= count)
            next = -1
        current = next
    }

    function choose(path) {
        root.close()
        Shell.router.navigate(path)
    }

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    background: Card {}

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.space12
            spacing: Theme.space8

            AppTextField {
                id: field
                objectName: "searchField"
                placeholderText: qsTr("Search here...")
                leadingIcon: "search"
                Layout.fillWidth: true
                onTextChanged: {
                    root.results = Shell.navigation.search(text)
                    root.current = -1
                }
                Keys.onDownPressed: root.move(1)
                Keys.onUpPressed: root.move(-1)
                Keys.onReturnPressed: if (root.results.length > 0) root.choose(root.results[0].path)
                Keys.onEnterPressed: if (root.results.length > 0) root.choose(root.results[0].path)
            }
            AppButton {
                text: "ESC"
                variant: "outline"
                size: 32
                font.pixelSize: Theme.smallSize
                Accessible.name: qsTr("Close search")
                onClicked: root.close()
            }
        }

        Separator {
            visible: field.text.length > 0
        }

        SmallText {
            objectName: "searchHeading"
            visible: field.text.length > 0
            text: root.results.length > 0 ? qsTr("Search Result") : qsTr("No Result Found")
            font.weight: Font.DemiBold
            Layout.fillWidth: true
            Layout.leftMargin: Theme.space16
            Layout.rightMargin: Theme.space16
            Layout.topMargin: Theme.space12
            Layout.bottomMargin: root.results.length > 0 ? 4 : Theme.space16
        }

        Column {
            Layout.fillWidth: true
            Layout.bottomMargin: root.results.length > 0 ? Theme.space8 : 0
            leftPadding: Theme.space8
            rightPadding: Theme.space8

            Repeater {
                id: rows
                model: root.results

                delegate: T.AbstractButton {
                    id: row

                    required property var modelData
                    required property int index

                    objectName: "searchResult" + index
                    width: parent.width - 16
                    implicitHeight: 44
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    Accessible.role: Accessible.Link
                    Accessible.name: modelData.title
                    onClicked: root.choose(modelData.path)
                    Keys.onReturnPressed: root.choose(modelData.path)
                    Keys.onEnterPressed: root.choose(modelData.path)
                    Keys.onDownPressed: root.move(1)
                    Keys.onUpPressed: root.move(-1)
                    onActiveFocusChanged: if (activeFocus) root.current = index

                    contentItem: RowLayout {
                        spacing: Theme.space12
                        Icon {
                            name: row.modelData.icon
                            color: Theme.textMuted
                            Layout.leftMargin: Theme.space8
                        }
                        Text {
                            textFormat: Text.StyledText
                            text: row.modelData.pieces.map(p => p.marked
                                    ? "<b><font color='" + Theme.primary + "'>" + root.escaped(p.text) + "</font></b>"
                                    : root.escaped(p.text)).join("")
                            color: Theme.textStrong
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodySize
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                        }
                        Icon {
                            name: Shell.locale.isRtl ? "chevron_left" : "chevron_right"
                            color: Theme.textMuted
                            Layout.rightMargin: Theme.space8
                        }
                    }
                    background: Rectangle {
                        radius: Theme.radiusControl
                        color: row.activeFocus ? Theme.primarySoft : row.hovered ? Theme.hover : "transparent"
                        FocusRing {
                            visible: row.visualFocus
                        }
                    }
                }
            }
        }
    }
}

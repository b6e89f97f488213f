pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// The held carts: the arrows choose, Enter or a click resumes, Delete asks
// to discard; a question (discard, hold the cart first) takes Enter and Escape.
FormModal {
    id: dialog

    required property HeldSales held

    objectName: "heldSalesDialog"
    title: qsTr("Held sales")
    description: held.count > 0 ? qsTr("Choose a sale to serve it again.") : ""
    preferredWidth: 560
    show: held.listOpen
    busy: held.busy
    submitDisabled: held.count === 0 || held.current < 0 || held.question.length > 0
    submitLabel: qsTr("Resume")
    cancelLabel: qsTr("Close")
    onCloseRequested: held.closeList()
    onSubmitRequested: held.resume(held.current)
    onAboutToShow: list.forceActiveFocus()
    onOpened: if (!list.activeFocus) list.forceActiveFocus()

    ColumnLayout {
        spacing: Theme.space8
        Layout.fillWidth: true

        ListView {
            id: list
            objectName: "heldSalesList"
            model: dialog.held
            // Always shown: a list hidden while it reloads would lose the keyboard.
            focus: true
            clip: true
            currentIndex: dialog.held.current
            implicitHeight: Math.min(contentHeight, 6 * 60)
            Layout.fillWidth: true
            Accessible.role: Accessible.List
            Accessible.name: dialog.title
            // Escape answers a question before the dialog hears it.
            Keys.onShortcutOverride: (event) => {
                event.accepted = event.key === Qt.Key_Escape && dialog.held.question.length > 0
            }
            Keys.onPressed: (event) => {
                event.accepted = dialog.held.handleListKey(event.key)
            }
            delegate: Rectangle {
                id: entry
                required property int index
                required property string title
                required property string age
                required property string items
                required property string total
                required property string heldBy
                required property bool current
                width: ListView.view.width
                height: 60
                radius: Theme.radiusControl
                color: current ? Theme.toneWashes[Tone.Info] : "transparent"
                border.width: current && list.activeFocus ? 2 : 0
                border.color: Theme.primary500
                Accessible.role: Accessible.ListItem
                Accessible.name: title + ", " + total
                Accessible.onPressAction: dialog.held.resume(index)
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: Theme.space12
                    anchors.rightMargin: Theme.space12
                    spacing: Theme.space12
                    ColumnLayout {
                        spacing: 0
                        Layout.fillWidth: true
                        Text {
                            text: entry.title
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodySize
                            font.weight: Font.Medium
                            color: Theme.text
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                        }
                        Text {
                            text: entry.age + " · " + entry.items + " · " + entry.heldBy
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.smallSize
                            color: Theme.textMuted
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                        }
                    }
                    Text {
                        text: entry.total
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySize
                        font.weight: Font.DemiBold
                        color: Theme.text
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: dialog.held.resume(entry.index)
                }
            }
        }

        BodyText {
            objectName: "heldSalesEmpty"
            visible: dialog.held.count === 0
            text: qsTr("No sales are held.")
            color: Theme.textMuted
            Layout.fillWidth: true
        }

        Rectangle {
            objectName: "heldSalesQuestion"
            visible: dialog.held.question.length > 0
            radius: Theme.radiusControl
            color: Theme.toneWashes[dialog.held.questionDanger ? Tone.Error : Tone.Warning]
            implicitHeight: questionRow.implicitHeight + Theme.space12 * 2
            Layout.fillWidth: true
            RowLayout {
                id: questionRow
                anchors.fill: parent
                anchors.margins: Theme.space12
                spacing: Theme.space8
                BodyText {
                    text: dialog.held.question
                    color: Theme.textStrong
                    Layout.fillWidth: true
                }
                AppButton {
                    variant: "outline"
                    size: Theme.controlHeightSmall
                    text: qsTr("Cancel")
                    focusPolicy: Qt.NoFocus
                    onClicked: dialog.held.answer(false)
                }
                AppButton {
                    objectName: "heldSalesAnswer"
                    variant: dialog.held.questionDanger ? "danger" : "primary"
                    size: Theme.controlHeightSmall
                    text: dialog.held.questionAction
                    focusPolicy: Qt.NoFocus
                    onClicked: dialog.held.answer(true)
                }
            }
        }

        ScreenError {
            objectName: "heldSalesError"
            text: dialog.held.error
            Layout.fillWidth: true
        }
    }
}

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro.Shell

// A form in a dialog: the title, an optional description and a close
// button, the fields, then cancel and submit at the end. Enter in a field
// submits as the button does; nothing closes it while it is busy.
// The owner shows it with `show` and answers closeRequested (onClose) and
// submitRequested (onSubmit).
AppDialog {
    id: root

    property bool show: false
    property string description: ""
    property alias busy: rules.busy
    property alias submitDisabled: rules.submitDisabled
    property alias hideSubmit: rules.hideSubmit
    property alias submitLabel: rules.submitLabel
    property alias busyLabel: rules.busyLabel
    property alias cancelLabel: rules.cancelLabel
    default property alias fields: fieldColumn.data

    signal closeRequested()
    signal submitRequested()

    preferredWidth: 512
    subtitle: description
    closePolicy: rules.closable ? T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside : T.Popup.NoAutoClose

    onShowChanged: show ? open() : close()
    Component.onCompleted: if (show) open()
    // Escape or a click outside closed it: the owner decides.
    onClosed: if (show) rules.requestClose()

    readonly property FormModalState modalRules: FormModalState {
        id: rules
        onSubmitRequested: root.submitRequested()
        onCloseRequested: root.closeRequested()
    }

    header: RowLayout {
        spacing: Theme.space8

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Layout.topMargin: Theme.space24
            Layout.leftMargin: Theme.space24
            Heading {
                text: root.title
                level: "section"
                font.pixelSize: 18
                Layout.fillWidth: true
            }
            BodyText {
                visible: root.description.length > 0
                text: root.description
                color: Theme.textMuted
                Layout.fillWidth: true
            }
        }
        IconButton {
            objectName: "formModalClose"
            iconName: "close"
            label: qsTr("Close")
            size: 32
            enabled: rules.closable
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: Theme.space16
            Layout.rightMargin: Theme.space16
            onClicked: rules.requestClose()
        }
    }

    // The fields, in a holder that hears Enter from any of them.
    body: Item {
        implicitWidth: fieldColumn.implicitWidth
        implicitHeight: fieldColumn.implicitHeight
        width: root.availableWidth
        Keys.onReturnPressed: (event) => { event.accepted = rules.submit() }
        Keys.onEnterPressed: (event) => { event.accepted = rules.submit() }

        ColumnLayout {
            id: fieldColumn
            width: parent.width
            spacing: Theme.space16
        }
    }

    buttons: [
        AppButton {
            objectName: "formModalCancel"
            variant: "outline"
            text: rules.cancelLabel
            enabled: rules.closable
            onClicked: rules.requestClose()
        },
        AppButton {
            objectName: "formModalSubmit"
            visible: !rules.hideSubmit
            text: rules.submitText
            busy: rules.busy
            enabled: rules.submitEnabled
            onClicked: rules.submit()
        }
    ]
}

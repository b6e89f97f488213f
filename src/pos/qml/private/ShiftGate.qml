import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// Covers the till until the cashier opens a shift: the opening form, or why
// the shift could not be checked.
AppPopup {
    id: gate

    required property TillModel till
    readonly property ShiftModel shift: till.shift

    signal backOffice()
    signal chooseBusiness()

    parent: T.Overlay.overlay
    // Under the application's own dialogs (the legal documents come first).
    z: -1
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    closePolicy: T.Popup.NoAutoClose
    visible: shift.gateVisible

    padding: 0
    // The gate is the whole window: it dims the till itself.
    background: Rectangle {
        color: Theme.backdrop
    }
    T.Overlay.modal: Item {}

    onOpened: if (opening.visible) opening.forceActiveFocus()

    contentItem: Item {
        objectName: "shiftGate"

        Card {
            anchors.centerIn: parent
            width: Math.min(460, parent.width - 32)
            height: column.implicitHeight + Theme.space32 * 2

            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.margins: Theme.space32
                spacing: Theme.space16

                RowLayout {
                    spacing: Theme.space12
                    Layout.fillWidth: true
                    Rectangle {
                        implicitWidth: 44
                        implicitHeight: 44
                        radius: 22
                        color: Theme.alpha(Theme.primary, 0.14)
                        Icon {
                            anchors.centerIn: parent
                            name: "point_of_sale"
                            size: 24
                            color: Theme.primary
                        }
                    }
                    ColumnLayout {
                        spacing: 0
                        Layout.fillWidth: true
                        Heading {
                            level: "page"
                            text: qsTr("Open a shift")
                            Layout.fillWidth: true
                        }
                        BodyText {
                            objectName: "gateBusiness"
                            text: gate.shift.gateSubtitle
                            color: Theme.textMuted
                            Layout.fillWidth: true
                        }
                    }
                    // The header's choice of business lies under the gate.
                    AppButton {
                        objectName: "gateChangeBusiness"
                        visible: gate.till.businessNames.length > 1
                        variant: "ghost"
                        size: Theme.controlHeightSmall
                        text: qsTr("Change business")
                        onClicked: gate.chooseBusiness()
                    }
                }

                // The check failed for another reason than the connection.
                ColumnLayout {
                    visible: gate.shift.status === ShiftModel.Failed
                    spacing: Theme.space12
                    Layout.fillWidth: true
                    BodyText {
                        text: qsTr("We couldn't check whether you have a shift open.")
                        Layout.fillWidth: true
                    }
                    ScreenError {
                        objectName: "gateError"
                        text: gate.shift.checkError
                        Layout.fillWidth: true
                    }
                    Row {
                        spacing: Theme.space8
                        Layout.alignment: Qt.AlignRight
                        AppButton {
                            variant: "outline"
                            text: qsTr("Back office")
                            size: Theme.touchHeight
                            onClicked: gate.backOffice()
                        }
                        AppButton {
                            objectName: "gateTryAgain"
                            text: qsTr("Try again")
                            size: Theme.touchHeight
                            onClicked: gate.shift.check()
                        }
                    }
                }

                ColumnLayout {
                    visible: gate.shift.status === ShiftModel.None
                    spacing: Theme.space16
                    Layout.fillWidth: true

                    Rectangle {
                        radius: Theme.radiusControl
                        color: Theme.surfaceMuted
                        implicitHeight: cashierRow.implicitHeight + Theme.space12 * 2
                        Layout.fillWidth: true
                        RowLayout {
                            id: cashierRow
                            anchors.fill: parent
                            anchors.margins: Theme.space12
                            spacing: Theme.space12
                            Avatar {
                                initials: Shell.initialsOf(gate.shift.cashierName, "")
                                size: 36
                            }
                            ColumnLayout {
                                spacing: 0
                                Layout.fillWidth: true
                                SmallText {
                                    text: qsTr("Cashier")
                                    Layout.fillWidth: true
                                }
                                BodyText {
                                    objectName: "gateCashier"
                                    text: gate.shift.cashierName
                                    font.weight: Font.DemiBold
                                    color: Theme.textStrong
                                    Layout.fillWidth: true
                                }
                            }
                            AppButton {
                                objectName: "gateSignOut"
                                variant: "ghost"
                                size: Theme.controlHeightSmall
                                text: qsTr("Not you? Sign out")
                                onClicked: Shell.auth.requestLogout()
                            }
                        }
                    }

                    FormField {
                        label: qsTr("Opening cash")
                        help: qsTr("Count the cash in the drawer before your first sale.")
                        Layout.fillWidth: true
                        AppTextField {
                            id: opening
                            objectName: "openingCashField"
                            size: Theme.tillControlHeight
                            prefixText: "KES"
                            placeholderText: "0.00"
                            Accessible.name: qsTr("Opening cash")
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            focus: true
                            text: gate.shift.openingCash
                            onTextEdited: gate.shift.openingCash = text
                            onAccepted: gate.shift.submitOpen()
                        }
                    }

                    FormField {
                        label: qsTr("Note (optional)")
                        Layout.fillWidth: true
                        NoteArea {
                            objectName: "openingNoteField"
                            placeholderText: qsTr("e.g. Float from the safe")
                            Accessible.name: qsTr("Note (optional)")
                            text: gate.shift.openingNote
                            onTextChanged: gate.shift.openingNote = text
                            KeyNavigation.tab: openButton.enabled ? openButton : null
                        }
                    }

                    ScreenError {
                        objectName: "openShiftError"
                        text: gate.shift.formError
                        Layout.fillWidth: true
                    }

                    RowLayout {
                        spacing: Theme.space8
                        Layout.fillWidth: true
                        AppButton {
                            variant: "outline"
                            text: qsTr("Back office")
                            size: Theme.touchHeight
                            onClicked: gate.backOffice()
                        }
                        Item { Layout.fillWidth: true }
                        AppButton {
                            id: openButton
                            objectName: "openShiftButton"
                            text: gate.shift.opening ? qsTr("Opening…") : qsTr("Open shift")
                            busy: gate.shift.opening
                            enabled: gate.shift.canOpen
                            size: Theme.touchHeight
                            onClicked: gate.shift.submitOpen()
                        }
                    }
                }
            }
        }
    }
}

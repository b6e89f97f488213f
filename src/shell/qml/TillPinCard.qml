import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// Cashiers by PIN on the settings page: enrolling this till (for whoever may)
// and every member's own PIN. The fields are emptied once sent.
Card {
    id: root
    objectName: "tillPinCard"

    implicitHeight: column.implicitHeight + padding * 2

    TillPinSettings {
        id: pins
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: parent.padding
        spacing: Theme.space16

        ColumnLayout {
            spacing: 2
            Heading {
                text: qsTr("Cashiers by PIN")
            }
            SmallText {
                text: qsTr("Members take over an enrolled till with their PIN, offline too.")
                Layout.fillWidth: true
            }
        }

        // Enrolling: the signed-in account's password once more.
        ColumnLayout {
            visible: pins.canEnrol || pins.enrolled
            spacing: Theme.space8
            Layout.fillWidth: true

            RowLayout {
                spacing: Theme.space8
                Layout.fillWidth: true
                BodyText {
                    text: qsTr("Let cashiers use this till by PIN")
                    font.weight: Font.DemiBold
                    Layout.fillWidth: true
                }
                Pill {
                    objectName: "tillEnrolState"
                    text: pins.enrolled ? qsTr("Enrolled") : qsTr("Not enrolled")
                    tone: pins.enrolled ? Tone.Success : Tone.Plain
                }
            }
            RowLayout {
                visible: !pins.enrolled
                spacing: Theme.space8
                Layout.fillWidth: true
                AppTextField {
                    id: password
                    objectName: "tillEnrolPassword"
                    placeholderText: qsTr("Your password")
                    Accessible.name: qsTr("Your password")
                    echoMode: TextInput.Password
                    revealable: true
                    enabled: !pins.enrolling
                    Layout.fillWidth: true
                    Layout.maximumWidth: 360
                    onAccepted: enrolButton.clicked()
                }
                AppButton {
                    id: enrolButton
                    objectName: "tillEnrolButton"
                    text: qsTr("Enrol this till")
                    busy: pins.enrolling
                    enabled: password.text.length > 0 && !pins.enrolling
                    onClicked: {
                        pins.enrol(password.text)
                        password.text = ""
                    }
                }
            }
            ScreenError {
                objectName: "tillEnrolError"
                text: pins.enrolError
                Layout.fillWidth: true
            }
        }

        Separator {
            visible: pins.canEnrol || pins.enrolled
            Layout.fillWidth: true
        }

        // My PIN: twice, 4 to 6 digits.
        ColumnLayout {
            spacing: Theme.space8
            Layout.fillWidth: true
            BodyText {
                text: qsTr("My PIN")
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }
            SmallText {
                text: qsTr("4 to 6 digits, for taking over an enrolled till of this business.")
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: Theme.space8
                Layout.fillWidth: true
                AppTextField {
                    id: pin
                    objectName: "myPinField"
                    placeholderText: qsTr("New PIN")
                    Accessible.name: qsTr("New PIN")
                    echoMode: TextInput.Password
                    inputMethodHints: Qt.ImhDigitsOnly
                    maximumLength: 6
                    enabled: pins.canSetPin && !pins.savingPin
                    Layout.preferredWidth: 160
                    KeyNavigation.tab: pinAgain
                    onAccepted: pinAgain.forceActiveFocus()
                }
                AppTextField {
                    id: pinAgain
                    objectName: "myPinAgainField"
                    placeholderText: qsTr("The same again")
                    Accessible.name: qsTr("The same PIN again")
                    echoMode: TextInput.Password
                    inputMethodHints: Qt.ImhDigitsOnly
                    maximumLength: 6
                    enabled: pins.canSetPin && !pins.savingPin
                    Layout.preferredWidth: 160
                    onAccepted: pinButton.clicked()
                }
                AppButton {
                    id: pinButton
                    objectName: "myPinSaveButton"
                    text: qsTr("Set PIN")
                    variant: "outline"
                    busy: pins.savingPin
                    enabled: pins.canSetPin && pin.text.length > 0 && !pins.savingPin
                    onClicked: {
                        pins.savePin(pin.text, pinAgain.text)
                        pin.text = ""
                        pinAgain.text = ""
                    }
                }
                Item { Layout.fillWidth: true }
            }
            ScreenError {
                objectName: "myPinError"
                text: pins.pinError
                Layout.fillWidth: true
            }
            SmallText {
                objectName: "myPinSaved"
                visible: pins.pinSaved
                text: qsTr("Your PIN is set. Enrolled tills take it at their next sync.")
                color: Theme.success
                Layout.fillWidth: true
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Tendaro.Session
import Tendaro
import Tendaro.Shell

// Create the first business, or go on with one the user already has.
Loader {
    id: root
    objectName: "setupScreen"
    focus: true

    SetupModel {
        id: form
        businesses: Shell.businesses
        onNavigate: (path, params, replace) => Shell.router.navigate(path, params, replace)
        Component.onCompleted: open()
    }

    sourceComponent: form.showForm ? page : waiting

    Component {
        id: waiting
        LoadingView {}
    }

    Component {
        id: page
        AuthLayout {
            showPicture: false

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Layout.bottomMargin: Theme.space8
                Heading {
                    level: "page"
                    text: qsTr("Create a business")
                    Layout.fillWidth: true
                }
                BodyText {
                    text: qsTr("Your shop's name is on every receipt. You can add more shops later.")
                    color: Theme.textMuted
                    Layout.fillWidth: true
                }
            }

            ScreenError {
                objectName: "setupError"
                // The lint cannot follow the outside ids read below: this file cannot be
                // bound (pragma ComponentBehavior), as Qt 6.4 refuses a bound component
                // that a Loader, a list's header or a table cell makes in its own context.
                // qmllint disable unqualified
                text: form.errorMessage
                Layout.fillWidth: true
            }

            FormField {
                Layout.fillWidth: true
                label: qsTr("New business")
                AppTextField {
                    id: name
                    objectName: "businessNameField"
                    placeholderText: qsTr("Shop name")
                    text: form.name
                    onTextEdited: form.name = text
                    // qmllint enable unqualified
                    focus: true
                    onAccepted: phone.forceActiveFocus()
                }
            }

            FormField {
                Layout.fillWidth: true
                label: qsTr("Phone")
                AppTextField {
                    id: phone
                    objectName: "businessPhoneField"
                    placeholderText: "0711000000"
                    inputMethodHints: Qt.ImhDialableCharactersOnly
                    // Outside ids again (see above).
                    // qmllint disable unqualified
                    text: form.phone
                    onTextEdited: form.phone = text
                    onAccepted: if (form.canSubmit) form.submit()
                }
            }

            AppButton {
                objectName: "createBusinessButton"
                Layout.fillWidth: true
                size: Theme.touchHeight
                text: qsTr("Create business")
                enabled: form.canSubmit
                busy: form.submitting
                onClicked: form.submit()
                // qmllint enable unqualified
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                LinkButton {
                    text: qsTr("Logout")
                    strong: false
                    color: Theme.textMuted
                    onClicked: Shell.auth.requestLogout()
                }
            }
        }
    }
}

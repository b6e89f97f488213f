import QtQuick
import QtQuick.Layouts
import Tendaro.Session
import Tendaro
import Tendaro.Shell

// Create an account: name, phone, e-mail, password, and the agreement to
// the legal documents the service publishes.
AuthLayout {
    id: root
    objectName: "registerScreen"

    readonly property string phoneHelp: qsTr("For example 0712345678, 0112345678 or +254712345678. You sign in with this number.")

    function fieldError(name) { return form.errors[name] || "" }

    RegisterModel {
        id: form
        auth: Shell.auth
        legal: Shell.legalService
        onNavigate: (path, params, replace) => Shell.router.navigate(path, params, replace)
        Component.onCompleted: open()
    }

    ColumnLayout {
        spacing: 4
        Layout.fillWidth: true
        Layout.bottomMargin: Theme.space8
        Heading {
            level: "page"
            text: qsTr("Create account")
            Layout.fillWidth: true
        }
        BodyText {
            text: qsTr("Create an account to start selling with the POS")
            color: Theme.textMuted
            Layout.fillWidth: true
        }
    }

    FormField {
        Layout.fillWidth: true
        label: qsTr("Full name")
        error: root.fieldError("full_name")
        AppTextField {
            id: fullName
            objectName: "fullNameField"
            hasError: root.fieldError("full_name").length > 0
            text: form.fullName
            onTextEdited: form.fullName = text
            focus: true
            onAccepted: phone.forceActiveFocus()
        }
    }

    FormField {
        Layout.fillWidth: true
        label: qsTr("Phone")
        help: root.phoneHelp
        error: root.fieldError("phone")
        AppTextField {
            id: phone
            objectName: "phoneField"
            placeholderText: "0712345678"
            inputMethodHints: Qt.ImhDialableCharactersOnly
            hasError: root.fieldError("phone").length > 0
            text: form.phone
            onTextEdited: form.phone = text
            onAccepted: email.forceActiveFocus()
        }
    }

    FormField {
        Layout.fillWidth: true
        label: qsTr("Email (optional)")
        error: root.fieldError("email")
        AppTextField {
            id: email
            objectName: "emailField"
            placeholderText: "you@example.com"
            inputMethodHints: Qt.ImhEmailCharactersOnly
            hasError: root.fieldError("email").length > 0
            text: form.email
            onTextEdited: form.email = text
            onAccepted: password.forceActiveFocus()
        }
    }

    FormField {
        Layout.fillWidth: true
        label: qsTr("Password")
        error: root.fieldError("password")
        AppTextField {
            id: password
            objectName: "passwordField"
            placeholderText: qsTr("At least 8 characters")
            revealable: true
            hasError: root.fieldError("password").length > 0
            text: form.password
            onTextEdited: form.password = text
            onAccepted: confirm.forceActiveFocus()
        }
    }

    FormField {
        Layout.fillWidth: true
        label: qsTr("Confirm password")
        error: root.fieldError("confirm_password")
        AppTextField {
            id: confirm
            objectName: "confirmPasswordField"
            placeholderText: qsTr("Type it again")
            revealable: true
            hasError: root.fieldError("confirm_password").length > 0
            text: form.confirmPassword
            onTextEdited: form.confirmPassword = text
            onAccepted: form.showAgreement ? agreement.forceActiveFocus() : form.submit()
        }
    }

    ColumnLayout {
        visible: form.showAgreement
        Layout.fillWidth: true
        spacing: 6

        AppCheckBox {
            id: agreement
            objectName: "acceptTermsBox"
            Layout.fillWidth: true
            text: qsTr("I agree to the %1.").arg(form.documents.map(d => "<a href=\"" + d.kind + "\">" + d.label + "</a>").join(qsTr(" and ")))
            checked: form.acceptTerms
            onToggled: form.acceptTerms = checked
            Keys.onReturnPressed: form.submit()
            onLinkActivated: (kind) => {
                const documents = form.documents
                for (let i = 0; i < documents.length; ++i)
                    if (documents[i].kind === kind)
                        documentDialog.show(documents[i])
            }
        }
        SmallText {
            visible: text.length > 0
            text: root.fieldError("accept_terms")
            color: Theme.error
            Layout.fillWidth: true
        }
    }

    ScreenError {
        objectName: "registerError"
        text: form.formError
        Layout.fillWidth: true
    }

    AppButton {
        objectName: "createAccountButton"
        Layout.fillWidth: true
        size: Theme.touchHeight
        text: form.submitText
        enabled: !form.submitting
        busy: form.submitting
        onClicked: form.submit()
    }

    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: 6
        BodyText {
            text: qsTr("Already have an account?")
            color: Theme.textMuted
        }
        LinkButton {
            text: qsTr("Sign in")
            onClicked: Shell.router.navigate("/login")
        }
    }

    LegalDocumentDialog {
        id: documentDialog
    }
}

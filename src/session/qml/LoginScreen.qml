import QtQuick
import QtQuick.Layouts
import Tendaro.Session
import Tendaro
import Tendaro.Shell

// Sign in with the phone and password of the account.
AuthLayout {
    id: root
    objectName: "loginScreen"

    LoginModel {
        id: form
        auth: Shell.auth
        onNavigate: (path, params, replace) => Shell.router.navigate(path, params, replace)
    }

    ColumnLayout {
        spacing: 4
        Layout.fillWidth: true
        Layout.bottomMargin: Theme.space8
        Heading {
            level: "page"
            text: qsTr("Sign in")
            Layout.fillWidth: true
        }
        BodyText {
            text: qsTr("Sign in with the phone on your account")
            color: Theme.textMuted
            Layout.fillWidth: true
        }
    }

    FormField {
        Layout.fillWidth: true
        label: qsTr("Phone")
        help: qsTr("For example 0712345678, 0112345678 or +254712345678")
        error: form.errors.phone || ""
        AppTextField {
            id: phone
            objectName: "phoneField"
            placeholderText: "0712345678"
            inputMethodHints: Qt.ImhDialableCharactersOnly
            hasError: (form.errors.phone || "").length > 0
            text: form.phone
            onTextEdited: form.phone = text
            focus: true
            KeyNavigation.tab: password
            onAccepted: password.forceActiveFocus()
        }
    }

    FormField {
        Layout.fillWidth: true
        label: qsTr("Password")
        error: form.errors.password || ""
        AppTextField {
            id: password
            objectName: "passwordField"
            placeholderText: qsTr("Password")
            revealable: true
            hasError: (form.errors.password || "").length > 0
            text: form.password
            onTextEdited: form.password = text
            KeyNavigation.tab: submit
            onAccepted: form.submit()
        }
    }

    ScreenError {
        objectName: "loginError"
        text: form.errorMessage
        Layout.fillWidth: true
    }

    AppButton {
        id: submit
        objectName: "signInButton"
        Layout.fillWidth: true
        size: Theme.touchHeight
        text: form.submitText
        enabled: !form.busy
        busy: form.busy
        onClicked: form.submit()
    }

    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: 6
        BodyText {
            text: qsTr("New to Tendaro?")
            color: Theme.textMuted
        }
        LinkButton {
            objectName: "createAccountLink"
            text: qsTr("Create an account")
            onClicked: Shell.router.navigate("/register")
        }
    }

    LegalLinks {
        Layout.alignment: Qt.AlignHCenter
    }
}

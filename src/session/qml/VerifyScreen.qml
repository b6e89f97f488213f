import QtQuick
import QtQuick.Layouts
import Tendaro.Session
import Tendaro
import Tendaro.Shell

// Verify the phone with the six-digit code; send a new one after the wait.
AuthLayout {
    id: root
    objectName: "verifyScreen"
    showPicture: false

    VerifyModel {
        id: form
        auth: Shell.auth
        onNavigate: (path, params, replace) => Shell.router.navigate(path, params, replace)
        Component.onCompleted: openWith(Shell.router.params)
    }

    ColumnLayout {
        spacing: 4
        Layout.fillWidth: true
        Layout.bottomMargin: Theme.space8
        Heading {
            level: "page"
            text: qsTr("Verify phone")
            Layout.fillWidth: true
        }
        BodyText {
            objectName: "verifyIntro"
            text: qsTr("Enter the 6-digit code for %1").arg(form.maskedPhone)
            color: Theme.textMuted
            Layout.fillWidth: true
        }
    }

    Rectangle {
        visible: form.otpNotice.length > 0
        Layout.fillWidth: true
        implicitHeight: notice.implicitHeight + Theme.space24
        radius: Theme.radiusControl
        color: Theme.primarySoft
        RowLayout {
            id: notice
            anchors.fill: parent
            anchors.margins: Theme.space12
            spacing: Theme.space8
            Icon {
                name: "sms"
                color: Theme.primary
                Layout.alignment: Qt.AlignTop
            }
            BodyText {
                objectName: "otpNotice"
                text: form.otpNotice
                color: Theme.textStrong
                Layout.fillWidth: true
            }
        }
    }

    FormField {
        Layout.fillWidth: true
        label: qsTr("Verification code")
        error: form.errorMessage
        AppTextField {
            id: code
            objectName: "codeField"
            placeholderText: "123456"
            inputMethodHints: Qt.ImhDigitsOnly
            size: 52
            font.pixelSize: 22
            font.letterSpacing: 6
            font.weight: Font.DemiBold
            hasError: form.errorMessage.length > 0
            text: form.code
            onTextEdited: form.code = text
            focus: true
            onAccepted: form.submit()
        }
    }

    SmallText {
        objectName: "resendConfirmation"
        visible: form.errorMessage.length === 0 && form.confirmation.length > 0
        text: form.confirmation
        color: Theme.success
        Layout.fillWidth: true
    }

    AppButton {
        objectName: "verifyButton"
        Layout.fillWidth: true
        size: Theme.touchHeight
        text: form.submitText
        enabled: !form.verifying
        busy: form.verifying
        onClicked: form.submit()
    }

    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: 6
        BodyText {
            text: qsTr("Didn't get it?")
            color: Theme.textMuted
            anchors.verticalCenter: parent.verticalCenter
        }
        AppButton {
            objectName: "resendButton"
            variant: "ghost"
            size: 32
            text: form.resendText
            enabled: form.canResend
            onClicked: form.resend()
        }
    }

    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: 6
        BodyText {
            text: qsTr("Wrong number?")
            color: Theme.textMuted
        }
        LinkButton {
            text: qsTr("Start again")
            onClicked: Shell.router.navigate("/register")
        }
    }
}

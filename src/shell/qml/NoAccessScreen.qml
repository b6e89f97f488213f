import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// The path needs a permission the user's role lacks.
Item {
    objectName: "noAccessScreen"

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(440, parent.width - 48)
        spacing: Theme.space16

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 88
            implicitHeight: 88
            radius: 44
            color: Theme.primarySoft
            Icon {
                anchors.centerIn: parent
                name: "lock"
                size: 40
                color: Theme.primary
            }
        }
        Heading {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            level: "page"
            text: qsTr("You don't have access to this screen")
        }
        BodyText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            color: Theme.textMuted
            text: qsTr("Your role in this business doesn't include it. Ask the business owner if you need it.")
        }
        AppButton {
            objectName: "goToMyScreens"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.space8
            text: qsTr("Go to my screens")
            focus: true
            onClicked: Shell.router.navigate(Shell.landingPath())
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// The error pages of the root frame: 401, 404, 429 and 500.
Rectangle {
    id: root

    property int status: 404
    readonly property var page: ({
        401: { code: "401", heading: qsTr("You are not authorized"), text: qsTr("You are missing the required rights to be able to access this page"), home: false },
        404: { code: "", heading: qsTr("Oops. This Page Not Found."), text: qsTr("This page you are looking not available. Please back to home"), home: true },
        429: { code: "429", heading: qsTr("Too many requests"), text: qsTr("The user has send too many requests in a given amount of time. Intended for use with rate limiting schemas"), home: false },
        500: { code: "500", heading: qsTr("Internal Server Error"), text: qsTr("The server has been deserted for a while. Please be patient or try again later"), home: false }
    })[status] || ({ code: String(status), heading: "", text: "", home: false })

    objectName: "errorPage" + status
    color: Theme.background
    Component.onCompleted: Shell.setPageTitle(qsTr("Error %1").arg(status))
    onStatusChanged: Shell.setPageTitle(qsTr("Error %1").arg(status))

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(520, parent.width - 48)
        spacing: Theme.space16

        Art {
            name: "error-" + root.status
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(360, root.width - 48)
            Layout.preferredHeight: Layout.preferredWidth * 0.75
        }
        Text {
            visible: root.page.code.length > 0
            text: root.page.code
            Layout.alignment: Qt.AlignHCenter
            font.family: Theme.fontFamily
            font.pixelSize: 64
            font.weight: Font.Bold
            color: Theme.primary
        }
        Heading {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            level: "page"
            text: root.page.heading
        }
        BodyText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            color: Theme.textMuted
            text: root.page.text
        }
        AppButton {
            visible: root.page.home
            objectName: "backToHome"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.space8
            text: qsTr("Back To Home")
            iconName: "home"
            focus: true
            onClicked: Shell.router.navigate("/")
        }
    }
}

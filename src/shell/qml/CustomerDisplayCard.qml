import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// This till's second screen for the customer: on or off, and which screen.
Card {
    id: root
    objectName: "customerDisplayCard"

    implicitHeight: column.implicitHeight + padding * 2

    CustomerDisplaySettings {
        id: displaySettings
        tillScreen: root.Screen.name
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: parent.padding
        spacing: Theme.space16

        ColumnLayout {
            spacing: 2
            Heading {
                text: qsTr("Customer display")
            }
            SmallText {
                text: qsTr("Shows the customer the cart, the total and the change on a second screen. Kept on this till.")
                Layout.fillWidth: true
            }
        }

        AppSwitch {
            objectName: "customerDisplaySwitch"
            text: qsTr("Show the customer display")
            checked: displaySettings.enabled
            onToggled: displaySettings.enabled = checked
        }

        ColumnLayout {
            visible: displaySettings.enabled
            spacing: Theme.space8
            Layout.fillWidth: true

            BodyText {
                text: qsTr("Screen")
                font.weight: Font.DemiBold
            }
            SegmentedControl {
                objectName: "customerDisplayScreens"
                prefix: "customerDisplayScreen"
                options: displaySettings.screens
                current: displaySettings.activeScreen
                onActivated: value => displaySettings.screen = value
            }
            SmallText {
                objectName: "customerDisplayMissing"
                visible: displaySettings.screenMissing
                text: qsTr("The chosen screen is not connected: the display shows in a window on the main screen.")
                color: Theme.warning
                Layout.fillWidth: true
            }
        }
    }
}

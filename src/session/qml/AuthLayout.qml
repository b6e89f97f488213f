import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// The guest screens: on wide windows the picture of the product in use on
// one half and the form on the other; narrow windows show the form alone.
Rectangle {
    id: root

    property bool showPicture: true
    default property alias content: form.data

    color: Theme.background

    Rectangle {
        id: picture
        visible: root.showPicture && Shell.breakpoints.lgAndUp
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: visible ? parent.width / 2 : 0
        color: Theme.primarySoft

        Art {
            name: "pos-scene"
            anchors.centerIn: parent
            width: Math.min(parent.width - 96, parent.height - 96, 560)
            height: width
            Accessible.ignored: false
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("Tendaro on a POS terminal, handheld till, and receipt printer, with a phone showing sales reports")
        }
    }

    Flickable {
        id: flick
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: picture.right
        anchors.right: parent.right
        contentHeight: Math.max(height, column.implicitHeight + Theme.space48 * 2)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: Math.min(420, flick.width - Theme.space32)
            x: (flick.width - width) / 2
            y: Math.max(Theme.space48, (flick.height - implicitHeight) / 2)
            spacing: Theme.space24

            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: Theme.space12
                BrandMark {
                    size: 48
                    anchors.verticalCenter: parent.verticalCenter
                }
                Wordmark {
                    size: 28
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            ColumnLayout {
                id: form
                Layout.fillWidth: true
                spacing: Theme.space16
            }
        }
    }
}

import QtQuick
import Tendaro.Shell

// A round badge with a picture, or the initials on the primary colour.
Rectangle {
    id: root

    property string initials: "?"
    property string source: ""
    property int size: 36

    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    color: Theme.primary
    clip: true
    Accessible.ignored: true

    Text {
        anchors.centerIn: parent
        visible: picture.status !== Image.Ready
        text: root.initials
        color: Theme.onPrimary
        font.family: Theme.fontFamily
        font.pixelSize: Math.round(root.size * 0.38)
        font.weight: Font.DemiBold
    }

    Image {
        id: picture
        anchors.fill: parent
        visible: status === Image.Ready
        source: root.source
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: root.size * 2
        sourceSize.height: root.size * 2
        asynchronous: true
    }
}

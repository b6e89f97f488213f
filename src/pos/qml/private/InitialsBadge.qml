import QtQuick
import Tendaro.Shell

// The initials of a product in one of three tones.
Rectangle {
    id: root

    property string initials: "?"
    property int tone: 0
    property bool dimmed: false
    property int size: 40


    implicitWidth: size
    implicitHeight: size
    radius: Theme.radiusControl
    color: Theme.fillOf(Theme.badgeColors[tone])
    opacity: dimmed ? 0.4 : 1
    Accessible.ignored: true

    Text {
        anchors.centerIn: parent
        text: root.initials
        font.family: Theme.fontFamily
        font.pixelSize: Math.round(root.size * 0.36)
        font.weight: Font.DemiBold
        color: Theme.inkOf(Theme.badgeColors[root.tone])
    }
}

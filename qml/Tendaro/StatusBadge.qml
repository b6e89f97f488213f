import QtQuick
import Tendaro.Shell

// A small pill with a status: its words capitalised, outlined in the colour
// its rule gives (success, warning, error or grey).
Rectangle {
    id: root

    property alias status: rules.status
    // The rule's tone unless the screen knows better (the stock pills).
    property string tone: rules.tone
    readonly property color toneColor: tone === "success" ? Theme.success
                                     : tone === "warning" ? Theme.warning
                                     : tone === "error" ? Theme.error : Theme.grey500

    implicitWidth: label.implicitWidth + Theme.space16
    implicitHeight: 22
    radius: height / 2
    color: Theme.alpha(toneColor, 0.08)
    border.width: 1
    border.color: toneColor
    Accessible.role: Accessible.StaticText
    Accessible.name: rules.text

    StatusBadgeState {
        id: rules
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: rules.text
        color: root.toneColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.smallSize
        font.weight: Font.Medium
        Accessible.ignored: true
    }
}

import QtQuick
import QtQuick.Templates as T
import Tendaro.Shell

// A small tooltip under its parent.
T.ToolTip {
    id: control

    delay: 600
    y: parent ? parent.height + 4 : 0
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    padding: Theme.space8
    topPadding: 4
    bottomPadding: 4
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

    contentItem: Text {
        text: control.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.smallSize
        color: Theme.tooltipInk
    }

    background: Rectangle {
        radius: Theme.radiusSmall
        color: Theme.tooltipBackground
    }
}

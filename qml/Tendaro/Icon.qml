import QtQuick
import Tendaro.Shell

// A Material icon drawn by its ligature name. Decoration only: buttons that
// show nothing but an icon name themselves.
Text {
    property string name
    property int size: 20

    text: name
    color: Theme.text
    font.family: Theme.iconFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}

import QtQuick

// A Material icon drawn by its ligature name.
Text {
    property string name
    property int size: 24

    text: name
    font.family: Theme.iconFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}

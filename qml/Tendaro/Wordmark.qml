import QtQuick
import Tendaro.Shell

// The product's name set as its logo.
Text {
    property int size: 20

    text: "Tendaro"
    font.family: Theme.fontFamily
    font.pixelSize: size
    font.weight: Font.Bold
    font.letterSpacing: -0.3
    color: Theme.textStrong
    Accessible.ignored: true
}

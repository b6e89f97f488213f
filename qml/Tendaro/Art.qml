import QtQuick
import Tendaro.Shell

// One of our pictures, drawn in the theme's colours.
Image {
    property string name

    source: name.length > 0 ? "image://art/" + name + "?" + Theme.artKey : ""
    sourceSize.width: width > 0 ? width * 2 : 0
    sourceSize.height: height > 0 ? height * 2 : 0
    fillMode: Image.PreserveAspectFit
    smooth: true
    Accessible.ignored: true
}

import QtQuick
import Tendaro.Shell

// The brand mark: a storefront on a rounded tile in the primary colour.
Rectangle {
    property int size: 64

    implicitWidth: size
    implicitHeight: size
    radius: Math.round(size * 0.28)
    gradient: Gradient {
        GradientStop { position: 0.0; color: Theme.primary400 }
        GradientStop { position: 1.0; color: Theme.primary700 }
    }
    Accessible.role: Accessible.Graphic
    Accessible.name: "Tendaro"

    Icon {
        anchors.centerIn: parent
        name: "storefront"
        size: Math.round(parent.size * 0.56)
        color: "white"
    }
}

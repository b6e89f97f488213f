import QtQuick
import Qt5Compat.GraphicalEffects
import Tendaro.Shell

// A surface card: a border in the "bordered" skin, a soft shadow otherwise.
Rectangle {
    id: root

    property int padding: Theme.space24

    radius: Theme.radiusCard
    color: Theme.surface
    border.width: Theme.bordered ? 1 : 0
    border.color: Theme.border

    layer.enabled: !Theme.bordered
    layer.effect: DropShadow {
        radius: 16
        samples: 33
        verticalOffset: 4
        color: Theme.shadow
        transparentBorder: true
    }
}

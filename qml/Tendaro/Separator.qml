import QtQuick
import QtQuick.Layouts
import Tendaro.Shell

// A one-pixel line in the divider colour: across (the default) or, with
// vertical, upright; in a layout it fills its row or column.
Rectangle {
    property bool vertical: false

    implicitWidth: vertical ? 1 : 0
    implicitHeight: vertical ? 0 : 1
    color: Theme.divider
    Layout.fillWidth: !vertical
    Layout.fillHeight: vertical
    Accessible.ignored: true
}

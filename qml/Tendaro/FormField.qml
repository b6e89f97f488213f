import QtQuick
import QtQuick.Layouts
import Tendaro.Shell

// A label over its field, with a help line and the field's error under it.
ColumnLayout {
    id: root

    property string label
    property string help
    property string error
    default property alias field: holder.data

    spacing: 6

    Text {
        visible: root.label.length > 0
        text: root.label
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelSize
        font.weight: Font.Medium
        color: Theme.textStrong
        // Explicit, so that right-to-left windows mirror it.
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
    }

    Item {
        id: holder
        Layout.fillWidth: true
        implicitHeight: childrenRect.height
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].width = Qt.binding(() => holder.width)
        }
    }

    Text {
        visible: root.help.length > 0
        text: root.help
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.smallSize
        lineHeight: Theme.smallLine
        lineHeightMode: Text.FixedHeight
        color: Theme.textMuted
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
    }

    Text {
        visible: root.error.length > 0
        text: root.error
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.smallSize
        color: Theme.error
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
        Accessible.role: Accessible.AlertMessage
    }
}

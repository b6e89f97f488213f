pragma ComponentBehavior: Bound
import QtQuick
import Tendaro.Shell

// A figure with tabular digits: every digit takes the width of the widest,
// so amounts in a column or side by side line up. Its characters read left
// to right in every language; the figure itself is placed like any item.
Item {
    id: root

    property string text
    property color color: Theme.textStrong
    property int pixelSize: Theme.bodySize
    property int weight: Font.Normal

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    TextMetrics {
        id: digit
        font.family: Theme.fontFamily
        font.pixelSize: root.pixelSize
        font.weight: root.weight
        text: "0"
    }

    Row {
        id: row
        LayoutMirroring.enabled: false

        Repeater {
            model: root.text.split("")
            delegate: Text {
                required property string modelData
                readonly property bool isDigit: modelData >= "0" && modelData <= "9"
                text: modelData
                width: isDigit ? Math.ceil(digit.advanceWidth) : implicitWidth
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.fontFamily
                font.pixelSize: root.pixelSize
                font.weight: root.weight
                color: root.color
                Accessible.ignored: true
            }
        }
    }
}

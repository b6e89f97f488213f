import QtQuick
import QtQuick.Templates as T
import Tendaro.Shell

// One choice among a few, shown as a chip. Chosen, a "filled" chip takes
// the primary colour, a "soft" one the primary's soft tint, a "raised" one
// the surface, lifted off its track. Outlined, it has a border at rest.
// The chip only asks: the model says what is chosen.
T.AbstractButton {
    id: control

    property bool chosen: false
    property string variant: "soft"
    property bool outlined: true
    property string iconName: ""
    property int size: Theme.chipHeight
    property int minimumWidth: 0
    property real radius: height / 2
    // Chosen, a soft outlined chip keeps its border in the primary colour and
    // a raised one always has one.
    property bool chosenBorder: variant === "raised" || (variant === "soft" && outlined)
    // The fill while neither chosen nor hovered.
    property color restColor: "transparent"
    // The text's colour when not chosen, and when chosen (the variant's unless set).
    property color ink: Theme.text
    property color chosenInk: variant === "filled" ? Theme.onPrimary : Theme.primary
    property int chosenWeight: Font.DemiBold
    // Anything drawn after the text (a key hint).
    default property alias trailing: row.data

    implicitHeight: size
    implicitWidth: Math.max(minimumWidth, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: Theme.space16
    rightPadding: leftPadding
    spacing: 6
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    font.family: Theme.fontFamily
    font.pixelSize: Theme.labelSize
    font.weight: chosen ? chosenWeight : Font.Medium
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: chosen

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: control.spacing
            Icon {
                visible: control.iconName.length > 0
                name: control.iconName
                size: Theme.iconSize
                color: control.chosen ? Theme.primary : Theme.textMuted
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: control.text
                font: control.font
                color: control.chosen ? control.chosenInk : control.ink
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    background: Rectangle {
        radius: control.radius
        color: control.chosen ? (control.variant === "filled" ? Theme.primary
                                 : control.variant === "raised" ? Theme.surface : Theme.primarySoft)
             : control.hovered ? Theme.hover : control.restColor
        border.width: (control.chosen ? control.chosenBorder : control.outlined) ? 1 : 0
        border.color: control.chosen && control.variant === "soft" ? Theme.primary : Theme.border
        FocusRing {
            baseRadius: parent.radius
            visible: control.visualFocus
        }
    }
}

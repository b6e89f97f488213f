import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell

// A product to tap: initials, key hint, name, category, stock, price and
// how many are in the cart.
T.AbstractButton {
    id: tile

    required property string productId
    required property string name
    required property string category
    required property string priceText
    required property int stockTone
    required property bool soldOut
    required property string stockText
    required property string initials
    required property int tone
    required property string keyHint
    required property int cartQuantity
    required property string cartQuantityText
    required property string accessibleName

    readonly property bool inCart: cartQuantity > 0

    objectName: "tile-" + productId
    // Badge, two lines of name, category, stock and price, with the padding.
    implicitHeight: 188
    padding: Theme.space12
    hoverEnabled: true
    // A tap adds the product; typing stays in the search field.
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName

    background: Rectangle {
        radius: Theme.radiusCard
        color: tile.down ? Theme.hover : Theme.surface
        border.width: tile.inCart ? 2 : 1
        border.color: tile.inCart ? Theme.primary : tile.hovered ? Theme.grey300 : Theme.border

        Behavior on border.color {
            enabled: !Theme.reducedMotion
            ColorAnimation { duration: Theme.durationShort }
        }

        FocusRing {
            baseRadius: parent.radius
            visible: tile.visualFocus
        }
    }

    contentItem: ColumnLayout {
        spacing: 6

        RowLayout {
            spacing: Theme.space8
            Layout.fillWidth: true
            InitialsBadge {
                initials: tile.initials
                tone: tile.tone
                dimmed: tile.soldOut
            }
            Item { Layout.fillWidth: true }
            KeyHint {
                visible: tile.keyHint.length > 0
                text: tile.keyHint
                Layout.alignment: Qt.AlignTop
            }
        }

        Text {
            text: tile.name
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
            lineHeight: 18
            lineHeightMode: Text.FixedHeight
            color: Theme.textStrong
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            Layout.preferredHeight: 36
            verticalAlignment: Text.AlignTop
        }

        Text {
            text: tile.category
            font.family: Theme.fontFamily
            font.pixelSize: Theme.smallSize
            color: Theme.textMuted
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            Layout.preferredHeight: 16
        }

        Rectangle {
            implicitWidth: stockLabel.implicitWidth + 14
            implicitHeight: 20
            radius: 10
            color: Theme.toneFills[tile.stockTone]
            Layout.maximumWidth: tile.availableWidth
            Text {
                id: stockLabel
                anchors.centerIn: parent
                width: Math.min(implicitWidth, tile.availableWidth - 14)
                text: tile.stockText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.Medium
                elide: Text.ElideRight
                color: Theme.inkOf(Theme.toneColors[tile.stockTone])
            }
        }

        Item { Layout.fillHeight: true }

        RowLayout {
            spacing: 4
            Layout.fillWidth: true
            Text {
                text: "KES"
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Theme.textMuted
                Layout.alignment: Qt.AlignBaseline
            }
            Text {
                text: tile.priceText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.sectionSize
                font.weight: Font.Bold
                color: Theme.textStrong
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBaseline
                horizontalAlignment: Text.AlignLeft
            }
            Pill {
                objectName: "tileCount"
                visible: tile.inCart
                variant: "solid"
                toneColour: Theme.primary
                text: tile.cartQuantityText
            }
        }
    }
}

import QtQuick
import Tendaro
import Tendaro.Shell

// A legal document's rendered blocks, one under the other.
Column {
    id: root

    property var blocks: []

    signal linkActivated(string link)

    spacing: Theme.space12

    component Rich: Text {
        property string html
        // The lint cannot follow the outside ids read below: this file cannot be
        // bound (pragma ComponentBehavior), as Qt 6.4 refuses a bound component
        // that a Loader, a list's header or a table cell makes in its own context.
        width: root.width // qmllint disable unqualified
        // Rich text takes its link colour from a style sheet, not linkColor.
        text: "<style>a { color: " + Theme.primary + "; }</style>" + html
        textFormat: Text.RichText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySize
        lineHeight: 1.3
        color: Theme.text
        linkColor: Theme.primary
        onLinkActivated: (link) => root.linkActivated(link)
        HoverHandler {
            cursorShape: parent.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }

    Repeater {
        model: root.blocks

        delegate: Loader {
            id: block

            required property var modelData

            width: root.width // qmllint disable unqualified
            sourceComponent: {
                switch (modelData.type) {
                case "heading": return heading
                case "quote": return quote
                case "code": return code
                case "rule": return rule
                case "table": return table
                default: return paragraph
                }
            }

            Component {
                id: heading
                Rich {
                    // Outside ids again (see above).
                    // qmllint disable unqualified
                    topPadding: block.modelData.topSpace ? Theme.space8 : 0
                    html: block.modelData.html
                    font.pixelSize: [20, 16, 14, 14][Math.max(0, Math.min(3, block.modelData.level - 1))]
                    font.weight: Font.DemiBold
                    color: Theme.textStrong
                    Accessible.role: Accessible.Heading
                }
            }
            Component {
                id: paragraph
                Rich {
                    html: block.modelData.html
                    // qmllint enable unqualified
                }
            }
            Component {
                id: quote
                Item {
                    implicitHeight: quoteText.implicitHeight
                    Rectangle {
                        width: 3
                        height: parent.height
                        color: Theme.border
                        anchors.left: parent.left
                    }
                    Rich {
                        id: quoteText
                        x: Theme.space16
                        width: parent.width - Theme.space16
                        html: block.modelData.html // qmllint disable unqualified
                        font.italic: true
                    }
                }
            }
            Component {
                id: code
                Rectangle {
                    implicitHeight: codeText.implicitHeight + Theme.space16
                    radius: Theme.radiusControl
                    color: Theme.surfaceMuted
                    Text {
                        id: codeText
                        x: Theme.space12
                        y: Theme.space8
                        width: parent.width - Theme.space24
                        text: block.modelData.text // qmllint disable unqualified
                        wrapMode: Text.Wrap
                        font.family: Theme.monoFamily
                        font.pixelSize: 13
                        color: Theme.textStrong
                    }
                }
            }
            Component {
                id: rule
                Item {
                    implicitHeight: Theme.space16
                    Separator {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                    }
                }
            }
            Component {
                id: table
                Rectangle {
                    id: box
                    // Outside ids again (see above).
                    // qmllint disable unqualified
                    readonly property real minWidth: (block.modelData.minWidthEm || 30) * Theme.bodySize
                    readonly property real tableWidth: Math.max(width - 2, minWidth)
                    readonly property int columns: block.modelData.columns
                    // qmllint enable unqualified
                    implicitHeight: flick.contentHeight + 2
                    radius: Theme.radiusControl
                    color: "transparent"
                    border.color: Theme.border
                    clip: true
                    Flickable {
                        id: flick
                        x: 1
                        y: 1
                        width: parent.width - 2
                        height: contentHeight
                        contentWidth: box.tableWidth
                        contentHeight: grid.implicitHeight
                        flickableDirection: Flickable.HorizontalFlick
                        boundsBehavior: Flickable.StopAtBounds
                        Column {
                            id: grid
                            width: box.tableWidth
                            Rectangle {
                                width: parent.width
                                height: headerRow.implicitHeight
                                color: Theme.surfaceMuted
                                Row {
                                    id: headerRow
                                    Repeater {
                                        // Outside ids again (see above).
                                        // qmllint disable unqualified
                                        model: block.modelData.header
                                        delegate: Rich {
                                            required property var modelData
                                            width: box.tableWidth / box.columns
                                            padding: Theme.space8
                                            html: modelData
                                            font.weight: Font.DemiBold
                                            color: Theme.textStrong
                                            verticalAlignment: Text.AlignBottom
                                        }
                                    }
                                }
                            }
                            Repeater {
                                model: block.modelData.rows
                                delegate: Column {
                                    id: tableRow
                                    required property var modelData
                                    width: grid.width
                                    Separator {
                                        width: parent.width
                                    }
                                    Row {
                                        Repeater {
                                            model: tableRow.modelData
                                            delegate: Rich {
                                                required property var modelData
                                                width: box.tableWidth / box.columns
                                                // qmllint enable unqualified
                                                padding: Theme.space8
                                                html: modelData
                                                verticalAlignment: Text.AlignTop
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

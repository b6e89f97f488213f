import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// Search and barcode entry, the category chips, the error banner and the
// product tiles: the top ten with their key hints, then the rest.
FocusScope {
    id: pane

    required property TillModel till
    property int columns: 3
    // Every tile alike, as tall as a tile needs to be.
    readonly property int tileHeight: 188
    readonly property alias searchField: search

    function focusSearch() {
        search.forceActiveFocus()
        search.selectAll()
    }
    function focusSearchAtEnd() {
        search.forceActiveFocus()
        search.cursorPosition = search.length
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.space16
        anchors.bottomMargin: 0
        spacing: Theme.space12

        AppTextField {
            id: search
            objectName: "tillSearchField"
            focus: true
            size: Theme.tillControlHeight
            leadingIcon: "qr_code_scanner"
            placeholderText: qsTr("Scan a barcode or type a product name")
            Accessible.name: qsTr("Find a product")
            text: pane.till.search.searchText
            onTextEdited: pane.till.search.searchText = text
            onAccepted: pane.till.search.submitSearch()
            leftPadding: mirrored ? trailer.width + Theme.space12 : leadWidth
            rightPadding: mirrored ? leadWidth : trailer.width + Theme.space12
            Layout.fillWidth: true

            Row {
                id: trailer
                anchors.right: parent.right
                anchors.rightMargin: Theme.space8
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.space4

                IconButton {
                    objectName: "clearSearchButton"
                    visible: search.length > 0
                    iconName: "close"
                    label: qsTr("Clear search")
                    size: Theme.controlHeightSmall
                    focusPolicy: Qt.NoFocus
                    onClicked: pane.till.search.clearSearch()
                }
                KeyHint {
                    visible: search.length === 0
                    text: pane.till.keyHints.focusSearch
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }

        ListView {
            id: chips
            objectName: "categoryChips"
            visible: pane.till.search.categories.length > 0
            orientation: ListView.Horizontal
            spacing: Theme.space8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            implicitHeight: Theme.chipHeight
            Layout.fillWidth: true
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Filter by category")
            model: [""].concat(pane.till.search.categories)
            delegate: ChoiceChip {
                required property string modelData
                text: modelData.length > 0 ? modelData : qsTr("All")
                chosen: pane.till.search.selectedCategory === modelData // qmllint disable unqualified
                variant: "filled"
                restColor: Theme.surface
                chosenWeight: Font.Medium
                focusPolicy: Qt.TabFocus
                onClicked: pane.till.search.selectedCategory = modelData // qmllint disable unqualified
            }
        }

        Rectangle {
            objectName: "tillErrorBanner"
            visible: pane.till.errorText.length > 0
            radius: Theme.radiusControl
            color: Theme.alpha(Theme.error, 0.06)
            border.width: 1
            border.color: Theme.alpha(Theme.error, 0.45)
            implicitHeight: bannerLine.implicitHeight + Theme.space12 * 2
            Layout.fillWidth: true
            ScreenError {
                id: bannerLine
                objectName: "tillError"
                anchors.left: parent.left
                anchors.leftMargin: Theme.space12
                anchors.verticalCenter: parent.verticalCenter
                text: pane.till.errorText
            }
        }

        GridView {
            id: grid
            objectName: "tileGrid"
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            cellWidth: width / pane.columns
            cellHeight: pane.tileHeight + Theme.space12
            model: pane.till.search.moreTiles
            // No current tile: a list that changes must not scroll to one.
            currentIndex: -1
            highlightFollowsCurrentItem: false
            keyNavigationEnabled: false
            Layout.fillWidth: true
            // The header grows when products arrive; a view that was at its
            // top stays there instead of keeping the first "more" tile in place.
            property bool keepTop: true
            onMovementEnded: keepTop = atYBeginning
            onOriginYChanged: if (keepTop) positionViewAtBeginning()
            Layout.fillHeight: true

            header: Column {
                // Outside ids again (see above).
                // qmllint disable unqualified
                width: grid.width
                spacing: Theme.space12
                bottomPadding: Theme.space12

                RowLayout {
                    width: parent.width - Theme.space12
                    spacing: Theme.space12
                    Heading {
                        objectName: "tilesHeading"
                        text: pane.till.search.sectionTitle
                        elide: Text.ElideRight
                        wrapMode: Text.NoWrap
                        // Its whole width while there is room; elided only when
                        // a long category meets a narrow window.
                        Layout.preferredWidth: implicitWidth
                        Layout.minimumWidth: Math.min(implicitWidth, 96)
                        Layout.fillWidth: false
                    }
                    SmallText {
                        text: qsTr("Press 1–9, 0 to add")
                        wrapMode: Text.NoWrap
                        visible: pane.till.search.topTiles.count > 0 && parent.width > 420
                    }
                    Item { Layout.fillWidth: true }
                    SmallText {
                        objectName: "tilesCounter"
                        text: pane.till.search.shownText
                        wrapMode: Text.NoWrap
                        font.weight: Font.Medium
                    }
                }

                Grid {
                    columns: pane.columns
                    visible: pane.till.search.topTiles.count > 0
                    Repeater {
                        model: pane.till.search.topTiles
                        delegate: ProductTile {
                            width: grid.cellWidth - Theme.space12
                            height: pane.tileHeight
                            onClicked: pane.till.search.addTile(productId)
                        }
                    }
                    rowSpacing: Theme.space12
                    columnSpacing: Theme.space12
                }

                Column {
                    visible: pane.till.search.topTiles.count === 0
                    // qmllint enable unqualified
                    width: parent.width - Theme.space12
                    topPadding: Theme.space32
                    bottomPadding: Theme.space32
                    spacing: Theme.space8
                    Art {
                        name: "empty-search"
                        width: 120
                        height: 90
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    Heading {
                        objectName: "tilesEmptyTitle"
                        // Outside ids again (see above).
                        // qmllint disable unqualified
                        text: pane.till.search.emptyTitle
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                    }
                    BodyText {
                        visible: text.length > 0
                        text: pane.till.search.emptyHint
                        color: Theme.textMuted
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                    }
                }

                RowLayout {
                    visible: pane.till.search.moreTiles.count > 0
                    width: parent.width - Theme.space12
                    spacing: Theme.space8
                    Heading {
                        text: qsTr("More products")
                        wrapMode: Text.NoWrap
                    }
                    SmallText {
                        text: pane.till.search.moreTiles.count
                        wrapMode: Text.NoWrap
                        font.weight: Font.Medium
                    }
                    Item { Layout.fillWidth: true }
                }
            }

            delegate: ProductTile {
                width: grid.cellWidth - Theme.space12
                height: pane.tileHeight
                onClicked: pane.till.search.addTile(productId)
                // qmllint enable unqualified
            }
        }
    }
}

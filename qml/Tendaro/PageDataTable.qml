import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro.Shell

// A list as a table, over a ServerList (server) or rows in memory (rows):
// the title with its count line, the search field and the export buttons;
// the error line; the table with a header row that stays while the body
// scrolls and sort buttons on sortable headers; and, for a server list,
// the footer with rows per page, the pager and the range.
Item {
    id: root

    property alias title: table.title
    property alias filename: table.filename
    property alias server: table.server
    property alias rows: table.rows
    property alias columns: table.columns
    property alias rowKey: table.rowKey
    property alias empty: table.empty
    readonly property alias table: table

    // A row was clicked.
    signal rowActivated(var row)

    // Fixed widths as given; the other columns share the rest, at least 120 each.
    function widthsFor(available) {
        const count = table.columns.length
        let fixed = 0
        let flexible = 0
        for (let i = 0; i < count; ++i) {
            const w = table.columns[i].width
            if (w > 0)
                fixed += w
            else
                flexible += 1
        }
        const share = flexible > 0 ? Math.max(120, (available - fixed) / flexible) : 0
        const widths = []
        for (let i = 0; i < count; ++i)
            widths.push(table.columns[i].width > 0 ? table.columns[i].width : share)
        return widths
    }
    readonly property var widths: widthsFor(scroller.width)
    readonly property real contentWidth: widths.reduce((sum, w) => sum + w, 0)
    readonly property int headerHeight: 40

    implicitWidth: 720
    implicitHeight: 480

    DataTable {
        id: table
        onExportFailed: (message) => Shell.toasts.show(message, Tone.Error)
        onExportFinished: (path, fileName) => Shell.toasts.show("Saved " + fileName, Tone.Success)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.space12

        GridLayout {
            Layout.fillWidth: true
            id: band
            readonly property bool wide: root.width >= 880
            columns: wide ? 2 : 1
            columnSpacing: Theme.space16
            rowSpacing: Theme.space12

            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Heading {
                    visible: text.length > 0
                    text: table.title
                    level: "section"
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                    Layout.fillWidth: true
                }
                SmallText {
                    objectName: "tableCount"
                    text: table.countLine
                    Layout.fillWidth: true
                }
            }

            RowLayout {
                spacing: Theme.space8
                Layout.alignment: Qt.AlignVCenter | (band.wide ? Qt.AlignRight : Qt.AlignLeft)

                AppTextField {
                    id: searchField
                    objectName: "tableSearch"
                    Layout.preferredWidth: 240
                    Layout.fillWidth: !band.wide
                    size: 36
                    placeholderText: "Search"
                    leadingIcon: "search"
                    clearable: true
                    text: table.searchText
                    Accessible.name: table.searchLabel
                    Accessible.role: Accessible.EditableText
                    onTextEdited: table.searchText = text
                    onCleared: table.searchText = ""
                }
                Repeater {
                    model: [{ "label": "Excel", "format": "xlsx" }, { "label": "PDF", "format": "pdf" },
                            { "label": "Word", "format": "docx" }]
                    delegate: AppButton {
                        required property var modelData
                        objectName: "export:" + modelData.format
                        text: modelData.label
                        iconName: "download"
                        variant: "outline"
                        size: 36
                        enabled: table.exportEnabled
                        onClicked: table.exportTo(modelData.format)
                    }
                }
            }
        }

        RowLayout {
            visible: table.exporting
            spacing: Theme.space8
            Layout.fillWidth: true
            Spinner {
                size: 16
            }
            SmallText {
                objectName: "exportProgress"
                text: table.exportProgress.length > 0 ? table.exportProgress : "Exporting…"
                Layout.fillWidth: true
            }
            LinkButton {
                objectName: "exportCancel"
                text: "Cancel"
                pixelSize: Theme.smallSize
                onClicked: table.cancelExport()
            }
        }

        ScreenError {
            objectName: "tableError"
            text: table.error
            Layout.fillWidth: true
        }

        Card {
            id: frame
            padding: 0
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: root.headerHeight + 56

            Flickable {
                id: scroller
                anchors.fill: parent
                anchors.margins: 1
                contentWidth: Math.max(width, root.contentWidth)
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                // Right to left, the first column sits at the right end: start there.
                readonly property bool rtl: Shell.locale.isRtl
                function startAtFirstColumn() {
                    contentX = rtl ? Math.max(0, contentWidth - width) : 0
                }
                onRtlChanged: startAtFirstColumn()
                onContentWidthChanged: startAtFirstColumn()
                onWidthChanged: startAtFirstColumn()

                ListView {
                    id: list
                    objectName: "tableRows"
                    width: scroller.contentWidth
                    height: scroller.height
                    model: table.model
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    headerPositioning: ListView.OverlayHeader
                    opacity: table.loading ? 0.6 : 1
                    Accessible.role: Accessible.Table
                    Accessible.name: table.title
                    Accessible.description: table.loading ? "Loading" : ""

                    Behavior on opacity {
                        enabled: !Theme.reducedMotion
                        NumberAnimation { duration: Theme.durationShort }
                    }

                    header: Rectangle {
                        z: 2
                        width: list.width
                        height: root.headerHeight
                        color: Theme.surfaceMuted

                        Row {
                            anchors.fill: parent
                            Repeater {
                                model: table.columns
                                delegate: Item {
                                    id: headerCell
                                    required property var modelData
                                    required property int index
                                    readonly property string sort: table.sortStates[index] || ""
                                    readonly property bool atEnd: modelData.align === "end"

                                    width: root.widths[index] || 0
                                    height: root.headerHeight

                                    Text {
                                        visible: headerCell.sort === ""
                                        anchors.fill: parent
                                        leftPadding: Theme.space12
                                        rightPadding: Theme.space12
                                        verticalAlignment: Text.AlignVCenter
                                        horizontalAlignment: headerCell.atEnd ? Text.AlignRight : Text.AlignLeft
                                        text: headerCell.modelData.header
                                        elide: Text.ElideRight
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.smallSize
                                        font.weight: Font.DemiBold
                                        color: Theme.textMuted
                                    }

                                    T.AbstractButton {
                                        id: sortButton
                                        objectName: "sort:" + headerCell.modelData.key
                                        visible: headerCell.sort !== ""
                                        anchors.verticalCenter: parent.verticalCenter
                                        anchors.left: headerCell.atEnd ? undefined : parent.left
                                        anchors.right: headerCell.atEnd ? parent.right : undefined
                                        anchors.leftMargin: Theme.space8
                                        anchors.rightMargin: Theme.space8
                                        implicitHeight: 28
                                        implicitWidth: Math.min(sortRow.implicitWidth + Theme.space8, headerCell.width - Theme.space16)
                                        focusPolicy: Qt.StrongFocus
                                        hoverEnabled: true
                                        Accessible.role: Accessible.ColumnHeader
                                        Accessible.name: headerCell.modelData.header
                                        Accessible.description: headerCell.sort === "none" ? "" : headerCell.sort
                                        Keys.onReturnPressed: clicked()
                                        Keys.onEnterPressed: clicked()
                                        onClicked: table.toggleSort(headerCell.index)

                                        contentItem: Item {
                                            Row {
                                                id: sortRow
                                                anchors.verticalCenter: parent.verticalCenter
                                                x: Theme.space4
                                                spacing: 4
                                                Text {
                                                    text: headerCell.modelData.header
                                                    font.family: Theme.fontFamily
                                                    font.pixelSize: Theme.smallSize
                                                    font.weight: Font.DemiBold
                                                    color: headerCell.sort === "none" ? Theme.textMuted : Theme.textStrong
                                                    anchors.verticalCenter: parent.verticalCenter
                                                }
                                                Icon {
                                                    name: headerCell.sort === "ascending" ? "arrow_upward"
                                                        : headerCell.sort === "descending" ? "arrow_downward" : "unfold_more"
                                                    size: 16
                                                    opacity: headerCell.sort === "none" ? 0.45 : 1
                                                    color: headerCell.sort === "none" ? Theme.textMuted : Theme.primary
                                                    anchors.verticalCenter: parent.verticalCenter
                                                }
                                            }
                                        }
                                        background: Rectangle {
                                            radius: 6
                                            color: sortButton.hovered ? Theme.hover : "transparent"
                                            FocusRing {
                                                baseRadius: 6
                                                visible: sortButton.visualFocus
                                            }
                                        }
                                    }
                                }
                            }
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: Theme.border
                        }
                    }

                    delegate: Rectangle {
                        id: rowItem
                        required property int index
                        required property var row
                        required property var cells

                        width: list.width
                        height: Theme.rowHeight
                        color: hover.hovered ? Theme.hover : "transparent"

                        HoverHandler {
                            id: hover
                        }
                        TapHandler {
                            onTapped: root.rowActivated(rowItem.row)
                        }

                        Row {
                            anchors.fill: parent
                            Repeater {
                                model: table.columns
                                delegate: Item {
                                    id: cell
                                    required property var modelData
                                    required property int index

                                    width: root.widths[index] || 0
                                    height: rowItem.height

                                    Text {
                                        visible: !cell.modelData.delegate
                                        anchors.fill: parent
                                        leftPadding: Theme.space12
                                        rightPadding: Theme.space12
                                        verticalAlignment: Text.AlignVCenter
                                        horizontalAlignment: cell.modelData.align === "end" ? Text.AlignRight : Text.AlignLeft
                                        text: rowItem.cells[cell.index] ?? ""
                                        elide: Text.ElideRight
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 13
                                        color: Theme.text
                                    }
                                    Loader {
                                        active: !!cell.modelData.delegate
                                        anchors.verticalCenter: parent.verticalCenter
                                        anchors.left: parent.left
                                        anchors.leftMargin: Theme.space12
                                        sourceComponent: cell.modelData.delegate
                                        onLoaded: if ("row" in item) item.row = Qt.binding(() => rowItem.row)
                                    }
                                }
                            }
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: Theme.divider
                        }
                    }
                }
            }

            BodyText {
                objectName: "tableEmpty"
                visible: table.emptyText.length > 0
                x: Theme.space16
                y: root.headerHeight + Theme.space16
                width: frame.width - Theme.space32
                text: table.emptyText
                color: Theme.textMuted
            }

            // A thin bar under the rows when the table is wider than the card.
            Rectangle {
                visible: scroller.contentWidth > scroller.width + 1
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 2
                x: scroller.width * scroller.visibleArea.xPosition
                width: scroller.width * scroller.visibleArea.widthRatio
                height: 4
                radius: 2
                color: Theme.alpha(Theme.textMuted, 0.4)
            }
        }

        RowLayout {
            objectName: "tableFooter"
            visible: table.footerVisible
            spacing: Theme.space12
            Layout.fillWidth: true

            SmallText {
                text: "Rows"
            }
            Row {
                spacing: 4
                Repeater {
                    model: table.pageSizes
                    delegate: T.AbstractButton {
                        id: sizeButton
                        required property int modelData
                        readonly property bool current: table.pageSize === modelData
                        objectName: "pageSize:" + modelData
                        implicitWidth: Math.max(36, sizeLabel.implicitWidth + Theme.space12)
                        implicitHeight: 28
                        focusPolicy: Qt.StrongFocus
                        hoverEnabled: true
                        checkable: true
                        checked: current
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData + " rows per page"
                        Keys.onReturnPressed: clicked()
                        onClicked: table.setPageSize(modelData)
                        contentItem: Text {
                            id: sizeLabel
                            text: sizeButton.modelData
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.smallSize
                            font.weight: sizeButton.current ? Font.DemiBold : Font.Normal
                            color: sizeButton.current ? Theme.primary : Theme.text
                        }
                        background: Rectangle {
                            radius: 6
                            color: sizeButton.current ? Theme.primarySoft : sizeButton.hovered ? Theme.hover : "transparent"
                            border.width: sizeButton.current ? 0 : 1
                            border.color: Theme.border
                            FocusRing {
                                baseRadius: 6
                                visible: sizeButton.visualFocus
                            }
                        }
                    }
                }
            }

            Item {
                Layout.fillWidth: true
            }

            Row {
                objectName: "tablePager"
                visible: table.pagerVisible
                spacing: 2

                IconButton {
                    objectName: "pagePrevious"
                    iconName: Shell.locale.isRtl ? "chevron_right" : "chevron_left"
                    label: "Previous page"
                    size: 28
                    enabled: table.currentPage > 1
                    onClicked: table.previousPage()
                }
                Repeater {
                    model: table.pagerItems
                    delegate: T.AbstractButton {
                        id: pageButton
                        required property var modelData
                        objectName: modelData.ellipsis ? "pageGap" : "page:" + modelData.page
                        enabled: !modelData.ellipsis
                        implicitWidth: Math.max(28, pageLabel.implicitWidth + Theme.space12)
                        implicitHeight: 28
                        focusPolicy: modelData.ellipsis ? Qt.NoFocus : Qt.StrongFocus
                        hoverEnabled: true
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.ellipsis ? "More pages" : "Page " + modelData.page
                        Keys.onReturnPressed: clicked()
                        onClicked: table.setPage(modelData.page)
                        contentItem: Text {
                            id: pageLabel
                            text: pageButton.modelData.ellipsis ? "…" : pageButton.modelData.page
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.smallSize
                            font.weight: pageButton.modelData.current ? Font.DemiBold : Font.Normal
                            color: pageButton.modelData.current ? Theme.onPrimary : Theme.text
                        }
                        background: Rectangle {
                            radius: 6
                            color: pageButton.modelData.current ? Theme.primary
                                 : pageButton.hovered && pageButton.enabled ? Theme.hover : "transparent"
                            FocusRing {
                                baseRadius: 6
                                visible: pageButton.visualFocus
                            }
                        }
                    }
                }
                IconButton {
                    objectName: "pageNext"
                    iconName: Shell.locale.isRtl ? "chevron_left" : "chevron_right"
                    label: "Next page"
                    size: 28
                    enabled: table.currentPage < table.pageCount
                    onClicked: table.nextPage()
                }
            }

            SmallText {
                objectName: "tableRange"
                text: table.rangeText
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Tables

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

    // A row was clicked, or chosen by the keyboard (Enter or Space).
    signal rowActivated(var row)
    // A button of an action cell was pressed.
    signal actionTriggered(string action, var row)

    // Typing goes to the search field, for a screen where finding comes first.
    function focusSearch(): void {
        searchField.forceActiveFocus()
    }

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
    readonly property int headerHeight: Theme.tableHeaderHeight

    implicitWidth: 720
    implicitHeight: 480

    DataTable {
        id: table
        onExportFailed: (message) => Shell.toasts.show(message, Tone.Error)
        onExportFinished: (path, fileName) => Shell.toasts.show(qsTr("Saved %1").arg(fileName), Tone.Success)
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
                    size: Theme.controlHeightSmall
                    placeholderText: qsTr("Search")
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
                        size: Theme.controlHeightSmall
                        enabled: table.exportEnabled // qmllint disable unqualified
                        onClicked: table.exportTo(modelData.format) // qmllint disable unqualified
                        // qmllint enable unqualified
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
                text: table.exportProgress.length > 0 ? table.exportProgress : qsTr("Exporting…")
                Layout.fillWidth: true
            }
            LinkButton {
                objectName: "exportCancel"
                text: qsTr("Cancel")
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
                    // Tab comes into the rows; the arrows move the current row and
                    // Enter or Space chooses it as a click does.
                    activeFocusOnTab: true
                    keyNavigationEnabled: true
                    // The keyboard is on the rows themselves, not on a button inside one.
                    readonly property bool onRows: activeFocus && !!Window.activeFocusItem
                                                   && (Window.activeFocusItem === list || Window.activeFocusItem.parent === contentItem)
                    // Later: the current row takes the focus, which would change onRows again.
                    onOnRowsChanged: if (onRows && currentIndex < 0 && count > 0) Qt.callLater(() => { if (currentIndex < 0) currentIndex = 0 })
                    Keys.onReturnPressed: activateCurrent()
                    Keys.onEnterPressed: activateCurrent()
                    Keys.onSpacePressed: activateCurrent()
                    function activateCurrent() {
                        if (currentItem)
                            root.rowActivated(currentItem.row) // qmllint disable type
                    }
                    Accessible.role: Accessible.Table
                    Accessible.name: table.title
                    Accessible.description: table.loading ? qsTr("Loading") : ""

                    Behavior on opacity {
                        enabled: !Theme.reducedMotion
                        NumberAnimation { duration: Theme.durationShort }
                    }

                    header: Rectangle {
                        z: 2
                        // Outside ids again (see above).
                        // qmllint disable unqualified
                        width: list.width
                        height: root.headerHeight
                        color: Theme.surfaceMuted

                        Row {
                            anchors.fill: parent
                            Repeater {
                                model: table.columns
                                delegate: Item {
                                    id: headerCell
                                    required property DataColumn modelData
                                    required property int index
                                    readonly property int sortOrder: table.sortOrders[index] ?? DataColumn.NotSortable

                                    width: root.widths[index] || 0
                                    height: root.headerHeight
                                    // qmllint enable unqualified

                                    Text {
                                        visible: headerCell.sortOrder === DataColumn.NotSortable
                                        anchors.fill: parent
                                        leftPadding: Theme.space12
                                        rightPadding: Theme.space12
                                        verticalAlignment: Text.AlignVCenter
                                        horizontalAlignment: headerCell.modelData.atEnd ? Text.AlignRight : Text.AlignLeft
                                        text: headerCell.modelData.header
                                        elide: Text.ElideRight
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.smallSize
                                        font.weight: Font.DemiBold
                                        color: Theme.textMuted
                                    }

                                    HeaderButton {
                                        objectName: "sort:" + headerCell.modelData.key
                                        visible: headerCell.sortOrder !== DataColumn.NotSortable
                                        anchors.verticalCenter: parent.verticalCenter
                                        anchors.left: headerCell.modelData.atEnd ? undefined : parent.left
                                        anchors.right: headerCell.modelData.atEnd ? parent.right : undefined
                                        anchors.leftMargin: Theme.space8
                                        anchors.rightMargin: Theme.space8
                                        width: Math.min(implicitWidth, headerCell.width - Theme.space16)
                                        text: headerCell.modelData.header
                                        sortOrder: headerCell.sortOrder
                                        onClicked: table.toggleSort(headerCell.index) // qmllint disable unqualified
                                    }
                                }
                            }
                        }
                        Separator {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            color: Theme.border
                        }
                    }
                    delegate: Rectangle {
                        id: rowItem
                        required property int index
                        required property var row
                        required property var cells
                        readonly property bool current: ListView.isCurrentItem && list.onRows // qmllint disable unqualified

                        // Outside ids again (see above).
                        // qmllint disable unqualified
                        width: list.width
                        height: Theme.rowHeight
                        color: hover.hovered || current ? Theme.hover : "transparent"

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
                                    required property DataColumn modelData
                                    required property int index
                                    readonly property int kind: modelData.kind
                                    readonly property bool custom: !!modelData.delegate

                                    width: root.widths[index] || 0
                                    height: rowItem.height

                                    Text {
                                        visible: !cell.custom && (cell.kind === DataColumn.Text || cell.kind === DataColumn.Strong
                                                                  || cell.kind === DataColumn.Amount)
                                        anchors.fill: parent
                                        leftPadding: Theme.space12
                                        rightPadding: Theme.space12
                                        verticalAlignment: Text.AlignVCenter
                                        horizontalAlignment: cell.modelData.atEnd ? Text.AlignRight : Text.AlignLeft
                                        text: rowItem.cells[cell.index] ?? ""
                                        // qmllint enable unqualified
                                        elide: Text.ElideRight
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.labelSize
                                        font.weight: cell.kind === DataColumn.Strong ? Font.Medium : Font.Normal
                                        color: cell.kind === DataColumn.Strong ? Theme.textStrong : Theme.text
                                    }
                                    Loader {
                                        active: cell.custom || cell.kind === DataColumn.Status || cell.kind === DataColumn.Actions
                                        readonly property bool atEnd: !cell.custom && cell.modelData.atEnd
                                        anchors.verticalCenter: parent.verticalCenter
                                        anchors.left: atEnd ? undefined : parent.left
                                        anchors.right: atEnd ? parent.right : undefined
                                        anchors.leftMargin: Theme.space12
                                        anchors.rightMargin: Theme.space12
                                        sourceComponent: cell.custom ? cell.modelData.delegate
                                                       : cell.kind === DataColumn.Status ? statusCell : actionsCell // qmllint disable unqualified
                                        onLoaded: {
                                            if ("row" in item)
                                                item.row = Qt.binding(() => rowItem.row)
                                            if ("column" in item)
                                                item.column = cell.modelData
                                            if (cell.kind === DataColumn.Status && !cell.custom)
                                                item.status = Qt.binding(() => rowItem.cells[cell.index] ?? "")
                                        }
                                    }
                                }
                            }
                        }
                        Separator {
                            anchors.bottom: parent.bottom
                            width: parent.width
                        }
                        FocusRing {
                            anchors.margins: 1
                            baseRadius: 0
                            visible: rowItem.current
                        }
                    }
                }
            }

            Component {
                id: statusCell
                StatusBadge {
                    property var row
                    property DataColumn column
                    objectName: column ? "status:" + column.key : ""
                    tone: column && column.hasTone && row ? column.toneOf(row) : ruleTone
                }
            }
            Component {
                id: actionsCell
                Row {
                    id: actionsRow
                    property var row
                    property DataColumn column
                    spacing: 6
                    Repeater {
                        model: actionsRow.column && actionsRow.row ? actionsRow.column.actionsFor(actionsRow.row) : []
                        delegate: AppButton {
                            required property var modelData
                            objectName: actionsRow.column.actionPrefix + ":" + modelData.id // qmllint disable unqualified
                            text: modelData.label
                            size: Theme.controlHeightTiny
                            leftPadding: Theme.space8
                            rightPadding: Theme.space8
                            font.pixelSize: Theme.smallSize
                            variant: modelData.tone === Tone.Error ? "dangerOutline" : "outline"
                            tint: modelData.tone === Tone.Error ? Theme.error : modelData.tone === Tone.Info ? Theme.primary : Theme.textStrong
                            onClicked: root.actionTriggered(modelData.id, actionsRow.row) // qmllint disable unqualified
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
                text: qsTr("Rows")
            }
            Row {
                spacing: 4
                Repeater {
                    model: table.pageSizes
                    delegate: PagerButton {
                        required property int modelData
                        objectName: "pageSize:" + modelData
                        kind: "size"
                        text: modelData
                        current: table.pageSize === modelData // qmllint disable unqualified
                        Accessible.name: qsTr("%1 rows per page").arg(modelData)
                        onClicked: table.setPageSize(modelData) // qmllint disable unqualified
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
                    label: qsTr("Previous page")
                    size: Theme.controlHeightTiny
                    enabled: table.currentPage > 1
                    onClicked: table.previousPage()
                }
                Repeater {
                    model: table.pagerItems
                    delegate: PagerButton {
                        required property var modelData
                        objectName: modelData.ellipsis ? "pageGap" : "page:" + modelData.page
                        enabled: !modelData.ellipsis
                        text: modelData.ellipsis ? "…" : modelData.page
                        current: !!modelData.current
                        Accessible.name: modelData.ellipsis ? qsTr("More pages") : qsTr("Page %1").arg(modelData.page)
                        onClicked: table.setPage(modelData.page) // qmllint disable unqualified
                    }
                }
                IconButton {
                    objectName: "pageNext"
                    iconName: Shell.locale.isRtl ? "chevron_left" : "chevron_right"
                    label: qsTr("Next page")
                    size: Theme.controlHeightTiny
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

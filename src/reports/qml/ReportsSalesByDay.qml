import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell
import Tendaro.Reports

// Sales by day: the best day, then the days as a chart or a table.
ReportsCard {
    id: root

    required property ReportsModel reports
    property bool showTable: false

    objectName: "salesByDaySection"
    title: qsTr("Sales by day")
    caption: reports.hasSales ? reports.bestDayCaption : ""

    component ViewButton: T.AbstractButton {
        id: button
        property string iconName
        property bool chosen: false
        implicitWidth: 32
        implicitHeight: 32
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: chosen
        Keys.onReturnPressed: clicked()
        contentItem: Icon {
            name: button.iconName
            size: Theme.iconSize
            color: button.chosen ? Theme.primary : Theme.textMuted
        }
        background: Rectangle {
            radius: Theme.radiusControl
            color: button.chosen ? Theme.primarySoft : button.hovered ? Theme.hover : "transparent"
            FocusRing {
                visible: button.visualFocus
            }
        }
        ToolTipText {
            text: button.text
            visible: button.hovered
        }
    }

    headerEnd: [
        ViewButton {
            objectName: "showChartButton"
            visible: root.reports.hasSales
            text: qsTr("Show chart")
            iconName: "bar_chart"
            chosen: !root.showTable
            onClicked: root.showTable = false
        },
        ViewButton {
            objectName: "showTableButton"
            visible: root.reports.hasSales
            text: qsTr("Show table")
            iconName: "table_rows"
            chosen: root.showTable
            onClicked: root.showTable = true
        }
    ]

    BodyText {
        objectName: "noSales"
        visible: !root.reports.hasSales
        text: qsTr("No sales in this range yet.")
        color: Theme.textMuted
        Layout.fillWidth: true
    }

    // Made afresh for every result and theme, in that theme's colours.
    Loader {
        id: chartLoader
        active: root.reports.hasSales && !root.showTable
        visible: active
        Layout.fillWidth: true
        Layout.preferredHeight: 280
        sourceComponent: ReportsChart {
            // The lint cannot follow the outside ids read below: this file cannot be
            // bound (pragma ComponentBehavior), as Qt 6.4 refuses a bound component
            // that a Loader, a list's header or a table cell makes in its own context.
            // qmllint disable unqualified
            chart: root.reports.chart
            chartStyle: root.reports.chartStyle()
            // qmllint enable unqualified
        }
        Connections {
            target: root.reports
            function onResultChanged() {
                if (chartLoader.active) {
                    chartLoader.active = false
                    chartLoader.active = Qt.binding(() => root.reports.hasSales && !root.showTable)
                }
            }
        }
    }

    ReportsDayTable {
        visible: root.reports.hasSales && root.showTable
        rows: root.reports.dayRows
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
}

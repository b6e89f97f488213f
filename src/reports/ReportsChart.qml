import QtQuick
import QtCharts
import Tendaro
import Tendaro.Shell

// Sales per day: Qt Charts lays out the plot, the compact value labels and
// the horizontal grid; the bars and day labels are drawn over its plot area,
// so that bar tops can be rounded and no day label is cut short. Built once per result and theme: the
// colours are read from the theme when it is made.
Item {
    id: root

    required property var chart
    required property var chartStyle

    readonly property var values: chart.values || []
    readonly property int count: values.length
    readonly property real axisMax: chart.axisMax || 1
    readonly property rect plot: view.plotArea
    property int hovered: -1
    // Bars grow in when the chart is built, unless the system asks for less motion.
    property real grown: chartStyle.animate ? 0 : 1

    objectName: "salesChart"
    implicitHeight: 280
    // Days run left to right in every language.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    NumberAnimation on grown {
        running: root.chartStyle.animate
        from: 0
        to: 1
        duration: Theme.durationMedium * 2
        easing.type: Easing.OutCubic
    }

    ChartView {
        id: view
        anchors.fill: parent
        legend.visible: false
        antialiasing: true
        backgroundRoundness: 0
        dropShadowEnabled: false
        margins.top: 8
        // Room for the day labels, drawn below.
        margins.bottom: 22
        margins.left: 0
        margins.right: 0
        animationOptions: ChartView.NoAnimation
        Accessible.ignored: true

        ValueAxis {
            id: xAxis
            min: -0.5
            max: root.count - 0.5
            labelsVisible: false
            gridVisible: false
            lineVisible: false
            minorGridVisible: false
            shadesVisible: false
        }
        CategoryAxis {
            id: yAxis
            min: 0
            max: root.axisMax
            labelsPosition: CategoryAxis.AxisLabelsPositionOnValue
            lineVisible: false
            minorGridVisible: false
            shadesVisible: false
        }
        BarSeries {
            id: series
            name: "Sales"
            axisX: xAxis
            axisY: yAxis
            barWidth: root.chart.barWidth
            labelsVisible: false
            // Drawn over the plot below, with rounded tops.
            BarSet {
                id: sales
                label: "Sales"
                values: root.values
                color: "transparent"
                borderColor: "transparent"
                borderWidth: 0
            }
        }
    }

    // The days whose labels show: the model's choice, less any that would
    // overlap the one before at this width.
    readonly property var shownDays: {
        const labels = root.chart.labels || []
        const slot = root.plot.width / Math.max(1, root.count)
        const kept = []
        let lastEnd = -1e9
        for (let i = 0; i < labels.length; ++i) {
            if (labels[i].length === 0)
                continue
            const half = labelMetrics.advanceWidth(labels[i]) / 2
            const centre = slot * (i + 0.5)
            if (centre - half < lastEnd + 8)
                continue
            kept.push(i)
            lastEnd = centre + half
        }
        return kept
    }

    FontMetrics {
        id: labelMetrics
        font.family: root.chartStyle.font
        font.pixelSize: root.chartStyle.labelSize
    }

    Component.onCompleted: {
        // The chart theme resets colours and fonts: it goes first.
        view.theme = root.chartStyle.dark ? ChartView.ChartThemeDark : ChartView.ChartThemeLight
        view.backgroundColor = "transparent"
        view.plotAreaColor = "transparent"
        sales.color = "transparent"
        sales.borderColor = "transparent"
        sales.borderWidth = 0
        const labelFont = Qt.font({ family: root.chartStyle.font, pixelSize: root.chartStyle.labelSize })
        for (const axis of [xAxis, yAxis]) {
            axis.labelsColor = root.chartStyle.label
            axis.labelsFont = labelFont
            axis.lineVisible = false
            axis.gridLineColor = root.chartStyle.grid
        }
        xAxis.gridVisible = false
        xAxis.labelsVisible = false
        xAxis.lineVisible = false
        yAxis.gridVisible = true
        // A value label sits on its grid line; the bottom one just above 0.
        const ticks = root.chart.ticks || []
        for (let t = 0; t < ticks.length; ++t)
            yAxis.append(ticks[t].label, t === 0 ? root.axisMax * 1e-6 : ticks[t].value)
    }

    Repeater {
        model: root.count
        delegate: Item {
            id: slot
            required property int index
            readonly property real slotWidth: root.plot.width / Math.max(1, root.count)
            readonly property real value: root.values[index]
            readonly property real barHeight: Math.max(0, Math.min(1, value / root.axisMax)) * root.plot.height

            objectName: "bar:" + index
            x: root.plot.x + slotWidth * index
            y: root.plot.y
            width: slotWidth
            height: root.plot.height

            Rectangle {
                width: slot.slotWidth * root.chart.barWidth
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                height: slot.barHeight * root.grown
                radius: Math.min(4, width / 2, height / 2)
                color: root.chartStyle.bar
                opacity: root.hovered < 0 || root.hovered === slot.index ? 1 : 0.55
                visible: slot.barHeight > 0

                // The square foot under the rounded top.
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: Math.min(parent.height, parent.radius)
                    color: parent.color
                }
            }

            HoverHandler {
                onHoveredChanged: root.hovered = hovered ? slot.index : (root.hovered === slot.index ? -1 : root.hovered)
            }
        }
    }

    Repeater {
        model: root.shownDays
        delegate: Text {
            required property int modelData
            readonly property real slotWidth: root.plot.width / Math.max(1, root.count)
            objectName: "dayLabel"
            text: root.chart.labels[modelData]
            x: root.plot.x + slotWidth * (modelData + 0.5) - implicitWidth / 2
            y: root.plot.y + root.plot.height + 6
            color: root.chartStyle.label
            font.family: root.chartStyle.font
            font.pixelSize: root.chartStyle.labelSize
        }
    }

    // The day under the pointer: its date, total and number of sales.
    Rectangle {
        id: tip
        objectName: "chartTip"
        readonly property var info: root.hovered >= 0 ? root.chart.tips[root.hovered] : null
        readonly property real slotWidth: root.plot.width / Math.max(1, root.count)
        readonly property real anchorX: root.plot.x + slotWidth * (root.hovered + 0.5)

        visible: info !== null
        width: tipColumn.implicitWidth + Theme.space24
        height: tipColumn.implicitHeight + Theme.space16
        x: Math.max(0, Math.min(root.width - width, anchorX - width / 2))
        y: Math.max(0, root.plot.y + root.plot.height
                        - (root.hovered >= 0 ? root.values[root.hovered] / root.axisMax * root.plot.height : 0) - height - 8)
        radius: Theme.radiusControl
        color: Theme.surface
        border.color: Theme.border

        Column {
            id: tipColumn
            anchors.centerIn: parent
            spacing: 2
            Text {
                text: tip.info ? tip.info.day : ""
                font.family: Theme.fontFamily
                font.pixelSize: Theme.smallSize
                font.weight: Font.Bold
                color: Theme.textStrong
            }
            ReportsFigure {
                text: tip.info ? tip.info.amount : ""
                pixelSize: Theme.smallSize
                weight: Font.DemiBold
                color: Theme.text
            }
            Text {
                text: tip.info ? tip.info.count : ""
                font.family: Theme.fontFamily
                font.pixelSize: Theme.smallSize
                color: Theme.textMuted
            }
        }
    }
}

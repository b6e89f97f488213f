pragma ComponentBehavior: Bound
import QtQuick
import QtCharts
import Tendaro
import Tendaro.Shell

// Sales per day: Qt Charts lays out the plot, the compact value labels and
// the horizontal grid; the bars and day labels are drawn over its plot area,
// so that bar tops can be rounded and no day label is cut short. Built once
// per result, theme and direction: colours and direction are read when it is
// made. Right to left, days run from the right and the values stand on the right.
Item {
    id: root

    required property var chart
    required property var chartStyle

    readonly property var values: chart.values || []
    readonly property int count: values.length
    readonly property real axisMax: chart.axisMax || 1
    readonly property rect plot: view.plotArea
    readonly property bool mirrored: chartStyle.mirrored === true
    readonly property real slotWidth: plot.width / Math.max(1, count)
    property int hovered: -1
    // Bars grow in when the chart is built, unless the system asks for less motion.
    property real grown: chartStyle.animate ? 0 : 1

    objectName: "salesChart"
    implicitHeight: 280
    // Places are worked out here for either direction.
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

        // ValuesAxis is Qt Charts' other name for ValueAxis, the same type:
        // Qt 6.4's description of the module keeps only this name for it.
        ValuesAxis {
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
            name: qsTr("Sales")
            axisX: xAxis
            axisY: root.mirrored ? null : yAxis
            axisYRight: root.mirrored ? yAxis : null
            barWidth: root.chart.barWidth
            labelsVisible: false
            // Drawn over the plot below, with rounded tops.
            BarSet {
                id: sales
                label: qsTr("Sales")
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

    // The left edge of a day's slot in the plot.
    function slotX(day) {
        return root.plot.x + root.slotWidth * (root.mirrored ? root.count - 1 - day : day)
    }

    Repeater {
        model: root.count
        delegate: Item {
            id: slot
            required property int index
            readonly property real value: root.values[index]
            readonly property real barHeight: Math.max(0, Math.min(1, value / root.axisMax)) * root.plot.height

            objectName: "bar:" + index
            x: root.slotX(index)
            y: root.plot.y
            width: root.slotWidth
            height: root.plot.height

            // One shape, rounded at the top only: its rounded foot is cut off
            // below the axis, so dimming never shows a seam.
            Item {
                width: root.slotWidth * root.chart.barWidth
                height: slot.barHeight * root.grown
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                clip: true
                visible: slot.barHeight > 0
                opacity: root.hovered < 0 || root.hovered === slot.index ? 1 : 0.55

                Rectangle {
                    readonly property real corner: Math.min(4, width / 2)
                    width: parent.width
                    height: parent.height + corner
                    radius: corner
                    color: root.chartStyle.bar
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
            objectName: "dayLabel"
            text: root.chart.labels[modelData]
            x: root.slotX(modelData) + (root.slotWidth - implicitWidth) / 2
            y: root.plot.y + root.plot.height + 6
            color: root.chartStyle.label
            font.family: root.chartStyle.font
            font.pixelSize: root.chartStyle.labelSize
        }
    }

    // The day under the pointer: its date, total and number of sales. It sits
    // above the bar, or beside it when the bar leaves no room above.
    Rectangle {
        id: tip
        objectName: "chartTip"
        readonly property var info: root.hovered >= 0 ? root.chart.tips[root.hovered] : null
        readonly property real slotLeft: root.hovered >= 0 ? root.slotX(root.hovered) : 0
        readonly property real barTop: root.plot.y + root.plot.height
                                       - (root.hovered >= 0 ? Math.min(1, root.values[root.hovered] / root.axisMax) * root.plot.height : 0)
        readonly property bool above: barTop - height - 8 >= 0
        readonly property real barHalf: root.slotWidth * root.chart.barWidth / 2
        readonly property real centre: slotLeft + root.slotWidth / 2

        visible: info !== null
        width: tipColumn.implicitWidth + Theme.space24
        height: tipColumn.implicitHeight + Theme.space16
        x: {
            if (above)
                return Math.max(0, Math.min(root.width - width, centre - width / 2))
            const after = centre + barHalf + 8
            const before = centre - barHalf - 8 - width
            const fitsAfter = after + width <= root.width
            const fitsBefore = before >= 0
            const preferBefore = root.mirrored ? fitsBefore : !fitsAfter
            return Math.max(0, Math.min(root.width - width, preferBefore && fitsBefore ? before : after))
        }
        y: above ? barTop - height - 8 : Math.max(0, barTop)
        radius: Theme.radiusControl
        color: Theme.surface
        border.color: Theme.border

        Column {
            id: tipColumn
            anchors.centerIn: parent
            spacing: 2
            Text {
                x: root.mirrored ? tipColumn.width - width : 0
                text: tip.info ? tip.info.day : ""
                font.family: Theme.fontFamily
                font.pixelSize: Theme.smallSize
                font.weight: Font.Bold
                color: Theme.textStrong
            }
            ReportsFigure {
                x: root.mirrored ? tipColumn.width - width : 0
                text: tip.info ? tip.info.amount : ""
                pixelSize: Theme.smallSize
                weight: Font.DemiBold
                color: Theme.text
            }
            Text {
                x: root.mirrored ? tipColumn.width - width : 0
                text: tip.info ? tip.info.count : ""
                font.family: Theme.fontFamily
                font.pixelSize: Theme.smallSize
                color: Theme.textMuted
            }
        }
    }
}

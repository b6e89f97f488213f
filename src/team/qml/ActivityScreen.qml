import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Team

// Who did what on which till, newest first, from the service's activity
// log: filtered by member, action and days, read on page by page, and saved
// as the service's CSV file.
ScreenFrame {
    id: root

    readonly property alias model: activity

    objectName: "activityScreen"
    title: qsTr("Activity")
    error: activity.error

    ActivityModel {
        id: activity
        objectName: "activityModel"
        store: Shell.shop.store
        onExported: (message) => Shell.toasts.show(message, Tone.Success)
    }

    actions: [
        AppButton {
            objectName: "exportActivityButton"
            text: qsTr("Export CSV")
            iconName: "download"
            variant: "outline"
            busy: activity.exporting
            enabled: !activity.needsService && !activity.exporting
            onClicked: activity.exportCsv()
        }
    ]

    // Column widths: time, till, member, what, subject, amount, details.
    readonly property var widths: {
        const fixed = [176, 96, 150, 140, 150, 120, 0]
        const rest = Math.max(200, rows.width - 832)
        return fixed.map(w => w > 0 ? w : rest)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.space12

        Flow {
            objectName: "activityFilters"
            Layout.fillWidth: true
            spacing: Theme.space8

            FilterMenu {
                objectName: "memberFilter"
                text: activity.memberLabel
                options: activity.memberOptions
                current: activity.memberFilter
                Accessible.name: qsTr("Member")
                onChosen: (value) => activity.memberFilter = value
            }
            FilterMenu {
                objectName: "actionFilter"
                text: activity.actionLabel
                options: activity.actionOptions
                current: activity.actionFilter
                Accessible.name: qsTr("What")
                onChosen: (value) => activity.actionFilter = value
            }
            FilterMenu {
                objectName: "tillFilter"
                text: activity.tillLabel
                options: activity.tillOptions
                current: activity.tillFilter
                Accessible.name: qsTr("Till")
                onChosen: (value) => activity.tillFilter = value
            }
            AppTextField {
                id: fromField
                objectName: "fromDateField"
                width: 176
                size: Theme.controlHeightSmall
                leadingIcon: "event"
                placeholderText: qsTr("From day")
                inputMethodHints: Qt.ImhDate
                clearable: true
                Accessible.name: qsTr("From day")
                text: activity.fromDate
                onAccepted: activity.fromDate = text
                onActiveFocusChanged: if (!activeFocus) activity.fromDate = text
                onCleared: activity.fromDate = ""
                KeyNavigation.tab: toField
            }
            AppTextField {
                id: toField
                objectName: "toDateField"
                width: 176
                size: Theme.controlHeightSmall
                leadingIcon: "event"
                placeholderText: qsTr("To day")
                inputMethodHints: Qt.ImhDate
                clearable: true
                Accessible.name: qsTr("To day")
                text: activity.toDate
                onAccepted: activity.toDate = text
                onActiveFocusChanged: if (!activeFocus) activity.toDate = text
                onCleared: activity.toDate = ""
            }
        }

        ScreenError {
            objectName: "activityDateError"
            text: activity.dateError
            Layout.fillWidth: true
        }

        SmallText {
            objectName: "activityCount"
            visible: text.length > 0
            text: activity.countLine
            Layout.fillWidth: true
        }

        Card {
            id: frame
            padding: 0
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Offline the list has nothing to show: it lives on the service.
            ColumnLayout {
                objectName: "activityNeedsService"
                visible: activity.needsService
                anchors.centerIn: parent
                width: Math.min(parent.width - Theme.space32, 420)
                spacing: Theme.space12

                Icon {
                    name: "cloud_off"
                    size: 32
                    color: Theme.textMuted
                    Layout.alignment: Qt.AlignHCenter
                }
                BodyText {
                    text: qsTr("The activity list is kept by the service. It shows here again once this till is online.")
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.textMuted
                    Layout.fillWidth: true
                }
                AppButton {
                    objectName: "activityRetry"
                    text: qsTr("Try again")
                    variant: "outline"
                    size: Theme.controlHeightSmall
                    Layout.alignment: Qt.AlignHCenter
                    onClicked: activity.reload()
                }
            }

            // The header, rows and footer read the screen's ids: Qt 6.4 cannot
            // make these nested delegates under "ComponentBehavior: Bound"
            // ("Component is not ready"), so the file goes without it.
            // qmllint disable unqualified
            ListView {
                id: rows
                objectName: "activityRows"
                visible: !activity.needsService
                anchors.fill: parent
                anchors.margins: 1
                model: activity
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                headerPositioning: ListView.OverlayHeader
                opacity: activity.loading ? 0.6 : 1
                activeFocusOnTab: true
                keyNavigationEnabled: true
                Accessible.role: Accessible.Table
                Accessible.name: root.title

                header: Rectangle {
                    z: 2
                    width: rows.width
                    height: Theme.tableHeaderHeight
                    color: Theme.surfaceMuted

                    Row {
                        anchors.fill: parent
                        Repeater {
                            model: [qsTr("Time"), qsTr("Till"), qsTr("Member"), qsTr("What"), qsTr("Subject"),
                                    qsTr("Amount"), qsTr("Details")]
                            delegate: Text {
                                required property string modelData
                                required property int index
                                width: root.widths[index]
                                height: Theme.tableHeaderHeight
                                leftPadding: Theme.space12
                                rightPadding: Theme.space12
                                verticalAlignment: Text.AlignVCenter
                                horizontalAlignment: index === 5 ? Text.AlignRight : Text.AlignLeft
                                text: modelData
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.smallSize
                                font.weight: Font.DemiBold
                                color: Theme.textMuted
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
                    required property string kind
                    required property string time
                    required property string till
                    required property string member
                    required property string what
                    required property string subject
                    required property string amount
                    required property string details
                    required property string gapText

                    objectName: kind === "gap" ? "activityGap" : "activityRow"
                    width: rows.width
                    height: Theme.rowHeight
                    color: kind === "gap" ? Theme.toneFills[Tone.Warning] : hover.hovered ? Theme.hover : "transparent"
                    Accessible.role: Accessible.Row
                    Accessible.name: kind === "gap" ? gapText : time + ", " + till + ", " + member + ", " + what + ", " + subject + ", " + amount + ", " + details

                    HoverHandler {
                        id: hover
                    }

                    Row {
                        visible: rowItem.kind === "entry"
                        anchors.fill: parent
                        Repeater {
                            model: [rowItem.time, rowItem.till, rowItem.member, rowItem.what, rowItem.subject,
                                    rowItem.amount, rowItem.details]
                            delegate: Text {
                                required property string modelData
                                required property int index
                                width: root.widths[index]
                                height: rowItem.height
                                leftPadding: Theme.space12
                                rightPadding: Theme.space12
                                verticalAlignment: Text.AlignVCenter
                                horizontalAlignment: index === 5 ? Text.AlignRight : Text.AlignLeft
                                text: modelData
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.labelSize
                                font.weight: index === 3 ? Font.Medium : Font.Normal
                                color: index === 3 ? Theme.textStrong : Theme.text
                            }
                        }
                    }

                    RowLayout {
                        visible: rowItem.kind === "gap"
                        anchors.fill: parent
                        anchors.leftMargin: Theme.space12
                        anchors.rightMargin: Theme.space12
                        spacing: Theme.space8
                        Icon {
                            name: Theme.toneIcon(Tone.Warning)
                            size: 18
                            color: Theme.toneColors[Tone.Warning]
                        }
                        Text {
                            text: rowItem.gapText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.labelSize
                            font.weight: Font.Medium
                            color: Theme.textStrong
                            Layout.fillWidth: true
                        }
                    }

                    Separator {
                        anchors.bottom: parent.bottom
                        width: parent.width
                    }
                }

                footer: Item {
                    width: rows.width
                    height: activity.hasMore ? Theme.controlHeight + Theme.space24 : 0
                    visible: activity.hasMore
                    AppButton {
                        objectName: "activityLoadMore"
                        anchors.centerIn: parent
                        text: qsTr("Load more")
                        variant: "outline"
                        size: Theme.controlHeightSmall
                        busy: activity.loading
                        enabled: !activity.loading
                        onClicked: activity.loadMore()
                    }
                }
            }

            // qmllint enable unqualified

            BodyText {
                objectName: "activityEmpty"
                visible: !activity.needsService && activity.emptyText.length > 0
                x: Theme.space16
                y: Theme.tableHeaderHeight + Theme.space16
                width: frame.width - Theme.space32
                text: activity.emptyText
                color: Theme.textMuted
            }
        }
    }
}

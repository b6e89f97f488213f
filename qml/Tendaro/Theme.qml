pragma Singleton
import QtQuick

// The light palette and the measures every view draws with.
QtObject {
    readonly property color primary50: "#E8F8F0"
    readonly property color primary300: "#6BD9A8"
    readonly property color primary400: "#3FCA8A"
    readonly property color primary500: "#2BB673"
    readonly property color primary600: "#2BB673"
    readonly property color primary700: "#1B7D4C"

    readonly property color grey50: "#F8FAF9"
    readonly property color grey100: "#F0F4F2"
    readonly property color grey150: "#E8ECEA"
    readonly property color grey200: "#E0E5E3"
    readonly property color grey500: "#5C5C5C"
    readonly property color grey700: "#1A1A1A"

    readonly property color background: "#FFFFFF"
    readonly property color text: grey700
    readonly property color mutedText: grey500

    readonly property string fontFamily: "Inter"
    readonly property string iconFamily: "Material Icons"

    readonly property int bodySize: 14
    readonly property int smallSize: 12
    readonly property int titleSize: 20

    readonly property int space4: 4
    readonly property int space8: 8
    readonly property int space12: 12
    readonly property int space16: 16
    readonly property int space24: 24
    readonly property int space32: 32

    readonly property int radiusControl: 8
    readonly property int radiusCard: 12
}

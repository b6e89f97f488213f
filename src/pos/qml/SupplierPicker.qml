import Tendaro.Pos

// A supplier by name or code; the screen may give a status to keep to.
LookupPicker {
    kind: "supplier"
}

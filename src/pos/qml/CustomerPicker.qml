import Tendaro.Pos

// A customer by name or phone; the detail shows the phone and what they owe.
LookupPicker {
    kind: "customer"
}

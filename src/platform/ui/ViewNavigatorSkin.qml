import QtQuick
import QtQuick.Controls

// Holds the one shown view; changes are immediate.
StackView {
    function showView(view) {
        return depth > 0 ? replace(null, view) : push(view)
    }

    pushEnter: Transition {}
    pushExit: Transition {}
    popEnter: Transition {}
    popExit: Transition {}
    replaceEnter: Transition {}
    replaceExit: Transition {}
}

import QtQuick
import QtQuick.Shapes

// A box with one radius for its top corners and another for its bottom
// corners, filled with `color`; with `outline`, only a 1-pixel frame of it
// is filled. No path repeats its start point (some renderers drop such
// fills).
Shape {
    id: box
    property real topRadius: 0
    property real bottomRadius: 0
    property color color: "white"
    property bool outline: false

    function pathText(inset) {
        const l = inset, t = inset, r = width - inset, b = height - inset;
        const fit = radius => Math.max(0, Math.min(radius - inset, (r - l) / 2, (b - t) / 2));
        const tr = fit(topRadius), br = fit(bottomRadius);
        const arc = (radius, x, y) => radius > 0 ? " A " + radius + " " + radius + " 0 0 1 " + x + " " + y : "";
        return "M " + (width / 2) + " " + t
            + " L " + (r - tr) + " " + t + arc(tr, r, t + tr)
            + " L " + r + " " + (b - br) + arc(br, r - br, b)
            + " L " + (l + br) + " " + b + arc(br, l, b - br)
            + " L " + l + " " + (t + tr) + arc(tr, l + tr, t);
    }

    ShapePath {
        fillColor: box.color
        strokeWidth: -1
        fillRule: ShapePath.OddEvenFill
        PathSvg { path: box.outline ? box.pathText(0) + " " + box.pathText(1) : box.pathText(0) }
    }
}

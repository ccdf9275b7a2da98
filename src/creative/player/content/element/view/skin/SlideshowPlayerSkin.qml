import QtQuick
import Tolmaren

// The slide show's skin: the element skin with nothing of its own; the
// slides are the view's child views in the content layer.
CreativePlayerSkin {
}

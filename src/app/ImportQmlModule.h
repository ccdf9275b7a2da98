#pragma once

// Include once in an executable's main source: it links in the QML module of
// the skins. A shared build of the library registers the module itself.
#include <QtQml/qqmlextensionplugin.h>

#ifndef TOLMAREN_QML_NO_PLUGIN
Q_IMPORT_QML_PLUGIN(TolmarenPlugin)
#endif

/*
 * Sets variables that Qt reads when the application object is made, so it must run before that; a
 * platform or backend already chosen is kept.
 */
#include "support/TestMain.h"

#include <QFile>

namespace tolmaren::test {

void prepareEnvironment(QTemporaryDir &runtimeDir)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    // A runtime folder must be open to its owner only.
    QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
}

} // namespace tolmaren::test

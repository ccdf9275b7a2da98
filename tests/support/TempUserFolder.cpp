/*
 * Points the platform's user folder and settings file into a temporary directory, and resets both
 * while that directory still exists.
 */
#include "support/TempUserFolder.h"

#include "platform/core/Platform.h"

namespace tolmaren::test {

using platform::Platform;

TempUserFolder::TempUserFolder()
{
    Platform::setUserFolder(m_dir.path());
    Platform::setSettingsFile(m_dir.filePath(QStringLiteral(".settings/player.ini")));
}

TempUserFolder::~TempUserFolder()
{
    Platform::setSettingsFile(QString());
    Platform::setUserFolder(QString());
}

} // namespace tolmaren::test

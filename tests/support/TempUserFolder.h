#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tolmaren::test {

// A fresh user folder and settings file for one test; restored afterwards.
class TempUserFolder
{
public:
    TempUserFolder();
    ~TempUserFolder();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};

} // namespace tolmaren::test

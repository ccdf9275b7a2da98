#pragma once

#include "creative/player/content/element/view/ftp/FTPData.h"
#include "creative/player/content/element/view/ftp/FtpLoaderEvent.h"
#include "platform/net/HttpCall.h"
#include "platform/system/PoolQueue.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tolmaren::log {
class ILogger;
}
namespace tolmaren::platform {
class HttpCall;
class HttpFault;
class HttpResponse;
} // namespace tolmaren::platform

namespace tolmaren::creative::player::content::element::view::ftp {

// The client of the application server's FTP proxy for one folder: loads
// the folder's list, keeps the names that match the pattern, merges it with
// the list it holds (unchanged files keep their pictures) and fetches the
// pictures one at a time in list order. Outcomes arrive as loaderEvent().
// A list answer is read on the pool; at most MAX_FILES of its files are kept.
// Only a window of the list holds pictures: from the position the gallery
// shows (setFetchAnchor) on, MAX_HELD records, wrapping at the end; the
// fetches stay inside it and records that fall out of it let go of their
// pictures. A folder that fits in the window is fetched once.
// Passwords go on the wire only (Base64 in the field `p`): log lines and
// failure texts never carry them, nor user names or password digests.
class FTPListLoader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int debugId MEMBER debugId CONSTANT)
public:
    static inline const QString PROXY_FTP_LIST = QStringLiteral("/media/ftpList");
    static inline const QString PROXY_FTP_FILE = QStringLiteral("/media/ftp");
    // Files of a list answer beyond this many (after the pattern) are dropped.
    static constexpr qsizetype MAX_FILES = 1000;
    // Pictures held at once: in the file cache, or in memory while it is off.
    static constexpr int MAX_HELD = 8;

    // Thrown by decodeList(); the text is the reason without "error: ".
    class ListError : public std::runtime_error
    {
    public:
        explicit ListError(const QString &text)
            : std::runtime_error(text.toStdString())
            , m_text(text)
        {
        }
        const QString &text() const { return m_text; }

    private:
        QString m_text;
    };

    struct ListedFile {
        QString name;
        double modifiedMs = 0;
        double size = 0;
    };

    using FileList = QList<std::shared_ptr<FTPData>>;

    FTPListLoader(const QString &host, const QString &path, const QString &user, const QString &password,
                  const std::optional<QString> &filePattern, bool sortByName = true, QObject *parent = nullptr);
    ~FTPListLoader() override;

    const QString &host() const { return m_host; }
    const QString &path() const { return m_path; }
    const QString &user() const { return m_user; }
    const QString &password() const { return m_password; }
    const QString &url() const { return m_url; }
    QString maskedUrl() const { return FTPData::maskedIdentity(m_host, m_path); }
    const std::optional<QString> &filePattern() const { return m_filePattern; }
    void setFilePattern(const std::optional<QString> &pattern);
    bool sortByName() const { return m_sortByName; }
    void setSortByName(bool value) { m_sortByName = value; }
    const FileList &fileList() const { return m_fileList; }
    int fileCount() const { return int(m_fileList.size()); }
    const std::optional<QString> &listError() const { return m_listError; }
    std::shared_ptr<FTPData> fileInProgress() const { return m_fileInProgress; }
    // From the request until its answer is read.
    bool listLoadInProgress() const { return bool(m_listCall) || m_listDecode.pending() > 0; }

    void loadFileList();
    void loadFileData();
    // The first record of the window that is neither complete, nor failed,
    // nor fetched.
    std::shared_ptr<FTPData> getNextLoadData() const;
    // The window starts at this position of the list (0 at first); records
    // outside it let go of their pictures, and the fetches go on inside it.
    void setFetchAnchor(int index);
    int fetchAnchor() const { return m_anchor; }
    void abortLoading();
    void abortFileLoading();
    bool propetiesModified(const FTPListLoader *other) const;

    // The pattern as a regular expression; none for an empty pattern.
    static std::optional<QRegularExpression> patternToMatcher(const std::optional<QString> &pattern);
    // The files of a list answer that the matcher keeps, in document order,
    // the first MAX_FILES of them (dropped counts the rest); throws ListError
    // for a refused answer.
    static std::vector<ListedFile> decodeList(const QByteArray &answer, const std::optional<QRegularExpression> &matcher,
                                              qsizetype *dropped = nullptr);
    // A decimal literal read from the start of the text after white space,
    // up to the first character that cannot continue it; NaN without one.
    static double readNumber(const QString &text);

signals:
    void loaderEvent(const tolmaren::creative::player::content::element::view::ftp::FtpLoaderEvent &event);

private:
    platform::HttpFormFields fields() const;
    QString fieldsForLog(platform::HttpFormFields form) const;
    // The text with the password in every form it is sent in replaced.
    QString scrub(const QString &text) const;
    void onListData(const QByteArray &chunk);
    struct DecodedList {
        std::vector<ListedFile> files;
        qsizetype dropped = 0;
    };
    void onListResult();
    void onListDecoded(const platform::PoolQueue<DecodedList>::Outcome &outcome);
    void onListFault(const platform::HttpFault &fault);
    void onFileData(const QByteArray &chunk);
    void onFileResult();
    void onFileFault(const QString &text, const QString &kind);
    bool inWindow(qsizetype index) const;
    void releaseOutsideWindow();
    void guarded(const QString &operation, const std::function<void()> &handler);
    void raise(const FtpLoaderEvent &event);

    std::shared_ptr<log::ILogger> m_log;
    QString m_host;
    QString m_path;
    QString m_user;
    QString m_password;
    QString m_url;
    std::optional<QString> m_filePattern;
    std::optional<QRegularExpression> m_matcher;
    bool m_sortByName = true;
    FileList m_fileList;
    std::optional<QString> m_listError;
    QPointer<platform::HttpCall> m_listCall;
    QByteArray m_listBody;
    platform::PoolQueue<DecodedList> m_listDecode{this};
    QPointer<platform::HttpCall> m_fileCall;
    std::shared_ptr<FTPData> m_fileInProgress;
    QByteArray m_fileBody;
    int m_anchor = 0;
    int debugId;
};

} // namespace tolmaren::creative::player::content::element::view::ftp

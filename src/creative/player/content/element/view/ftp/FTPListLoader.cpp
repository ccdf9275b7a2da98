/*
 * Fetches a folder's file list through the application server and then its pictures, one request
 * at a time. loadFileList() collects the answer in m_listBody, onListResult() has it decoded on
 * the pool, and onListDecoded() merges it into m_fileList and starts loadFileData(). From there
 * each finished or failed file starts the next one, until getNextLoadData() finds nothing left in
 * the window around m_anchor. Call handlers run through guarded() and act only while their call is
 * still the current one, so replacing or clearing m_listCall or m_fileCall silences an old
 * request.
 */
#include "creative/player/content/element/view/ftp/FTPListLoader.h"

#include "log/Logger.h"
#include "manager/ServerManager.h"
#include "platform/net/HttpCall.h"
#include "platform/net/HttpClient.h"
#include "utils/StringsUtil.h"
#include "utils/ValueReadings.h"

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QImageReader>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolmaren::creative::player::content::element::view::ftp {

using platform::HttpCall;
using platform::HttpClient;
using platform::HttpFault;
using platform::HttpFormFields;
using platform::HttpRequest;

namespace {
const QString LOGGER_NAME = QStringLiteral("tolmaren::creative::player::content::element::view::ftp::FTPListLoader");
const QString MASK = QStringLiteral("****");

QString base64(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// Why the bytes are no picture, from their header alone; empty when they
// look like one. Decoding is left to the display, off the UI thread.
QString pictureError(const QByteArray &bytes)
{
    // Whatever fails here must give a text that is not empty, because onFileResult() takes an
    // empty one to mean that the bytes are a picture. An answer without any bytes fails in
    // canRead().
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (reader.canRead() && reader.size().isValid())
        return {};
    return reader.errorString().isEmpty() ? QStringLiteral("unknown picture format") : reader.errorString();
}

// Every text below the element, child elements included.
QString textOf(const QDomElement &element)
{
    return element.text();
}
} // namespace

FTPListLoader::FTPListLoader(const QString &host, const QString &path, const QString &user, const QString &password,
                             const std::optional<QString> &filePattern, bool sortByName, QObject *parent)
    : QObject(parent)
    , m_log(log::Logger::getLogger(LOGGER_NAME))
    , m_host(host)
    , m_path(path)
    , m_user(user)
    , m_password(password)
    , m_url(FTPData::folderIdentity(user, password, host, path))
    , m_sortByName(sortByName)
    , debugId(int(QRandomGenerator::global()->bounded(100000)))
{
    // Called in the body, once m_log is set, because an invalid pattern is logged at once.
    setFilePattern(filePattern);
}

FTPListLoader::~FTPListLoader()
{
    abortLoading();
    abortFileLoading();
}

// An invalid pattern is kept, not refused; its expression matches nothing, so the next list comes
// out empty. Lists already held are not filtered again: the pattern counts from the next answer,
// with the value it has when that answer has fully arrived.
void FTPListLoader::setFilePattern(const std::optional<QString> &pattern)
{
    m_filePattern = pattern;
    m_matcher = patternToMatcher(pattern);
    if (m_matcher && !m_matcher->isValid())
        m_log->warn(this, QStringLiteral("filePattern"),
                    QStringLiteral("pattern '") + *pattern + QStringLiteral("' is no valid expression, no name matches"));
}

std::optional<QRegularExpression> FTPListLoader::patternToMatcher(const std::optional<QString> &pattern)
{
    if (!pattern || pattern->isEmpty())
        return std::nullopt;
    QString expression = *pattern;
    // Dots must be escaped first, since the two replacements after it insert dots of their own.
    // "*.jpg;a?.png" becomes "*\.jpg;a?\.png", then ".*\.jpg;a.\.png", and after the split
    // "(.*\.jpg)|(a.\.png)". Other characters with a meaning in expressions pass through
    // unchanged, and the result is not anchored to the ends of the name.
    expression.replace(QLatin1Char('.'), QStringLiteral("\\."));
    expression.replace(QLatin1Char('*'), QStringLiteral(".*"));
    expression.replace(QLatin1Char('?'), QStringLiteral("."));
    const QStringList pieces = expression.split(QLatin1Char(';'));
    if (pieces.size() > 1) {
        QStringList groups;
        for (const QString &piece : pieces)
            groups.append(QLatin1Char('(') + piece + QLatin1Char(')'));
        expression = groups.join(QLatin1Char('|'));
    }
    return QRegularExpression(expression);
}

// Takes the longest literal at the front and ignores what follows: " 12.5px" gives 12.5, "1e"
// gives 1 because the exponent needs a digit, and "px" gives NaN.
double FTPListLoader::readNumber(const QString &text)
{
    static const QRegularExpression literal(
        QStringLiteral("^[+-]?(?:Infinity|(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)"));
    qsizetype begin = 0;
    // U+FEFF is no white space to isSpace(), hence its own test.
    while (begin < text.size() && (text.at(begin).isSpace() || text.at(begin) == QChar(0xFEFF)))
        ++begin;
    const QRegularExpressionMatch m = literal.match(QStringView(text).mid(begin));
    if (!m.hasMatch())
        return std::numeric_limits<double>::quiet_NaN();
    return utils::ValueReadings::toNumber(m.captured(0));
}

// Runs on a pool thread, so it is static and works on its arguments alone. One kept file with a
// bad attribute refuses the whole answer, so a list is taken over complete or not at all.
std::vector<FTPListLoader::ListedFile> FTPListLoader::decodeList(const QByteArray &answer,
                                                                  const std::optional<QRegularExpression> &matcher,
                                                                  qsizetype *dropped)
{
    QDomDocument doc;
    try {
        doc = utils::StringsUtil::parseXML(answer);
    } catch (const std::exception &e) {
        throw ListError(QString::fromUtf8(e.what()));
    }
    const QDomElement top = doc.documentElement();
    if (top.isNull())
        throw ListError(QStringLiteral("no top element"));
    if (top.tagName() == u"error")
        throw ListError(QStringLiteral("service failed, ") + textOf(top));
    const QString answerText = utils::StringsUtil::decodeXML(answer);
    if (top.tagName() != u"files")
        throw ListError(QStringLiteral("invalid xml, ") + answerText);

    std::vector<ListedFile> files;
    for (QDomElement e = top.firstChildElement(QStringLiteral("file")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("file"))) {
        ListedFile f;
        f.name = textOf(e);
        // The pattern is applied before the limit and before the attributes are read: files it
        // rejects neither use up places, nor count as dropped, nor fail the answer through a bad
        // attribute.
        if (matcher && !matcher->match(f.name).hasMatch())
            continue;
        if (qsizetype(files.size()) >= MAX_FILES) {
            if (dropped)
                ++*dropped;
            continue;
        }
        f.modifiedMs = e.hasAttribute(QStringLiteral("modified")) ? readNumber(e.attribute(QStringLiteral("modified")))
                                                                  : std::numeric_limits<double>::quiet_NaN();
        // NaN stands for a missing attribute as well as an unreadable one. It must not get
        // through, since the time comparison in FTPData::isModified() would always be false with
        // it.
        if (std::isnan(f.modifiedMs))
            throw ListError(QStringLiteral("invalid or missing 'modified' attribute in ") + answerText);
        f.size = e.hasAttribute(QStringLiteral("size")) ? readNumber(e.attribute(QStringLiteral("size")))
                                                        : std::numeric_limits<double>::quiet_NaN();
        if (std::isnan(f.size))
            throw ListError(QStringLiteral("invalid or missing 'size' attribute in ") + answerText);
        files.push_back(f);
    }
    return files;
}

// Starts the form of both kinds of request. The values are taken decoded, as encodeForm() encodes
// fields itself and would otherwise do it twice. Both callers catch exceptions from here, because
// they run it before any request exists.
HttpFormFields FTPListLoader::fields() const
{
    HttpFormFields form;
    const QUrlQuery signedParams(manager::ServerManager::instance().getClientFetchParams());
    for (const auto &item : signedParams.queryItems(QUrl::FullyDecoded))
        form.append({item.first, item.second});
    return form;
}

// Leaves out the password field, masks the user, and passes the remaining encoded text through the
// masking of the client parameters. Host and path stay readable.
QString FTPListLoader::fieldsForLog(HttpFormFields form) const
{
    HttpFormFields shown;
    for (const auto &field : form) {
        if (field.first == u"p")
            continue;
        shown.append({field.first, field.first == u"user" ? MASK : field.second});
    }
    return manager::ServerManager::maskClientFetchParams(QString::fromLatin1(HttpRequest::encodeForm(shown)));
}

QString FTPListLoader::scrub(const QString &text) const
{
    if (m_password.isEmpty())
        return text;
    QString result = text;
    const QString encoded = base64(m_password);
    // The order runs from encoded to plain: a short password replaced first could cut into an
    // encoded form, which would then no longer be found. mid(1) removes the "=" that follows the
    // empty field name. For the password "pa" the Base64 form is "cGE=" and its form-encoded
    // version "cGE%3D".
    for (const QString &form : {QString::fromLatin1(HttpRequest::encodeForm({{QString(), encoded}}).mid(1)), encoded,
                                QString::fromLatin1(HttpRequest::encodeForm({{QString(), m_password}}).mid(1)),
                                m_password})
        if (!form.isEmpty())
            result.replace(form, MASK);
    return result;
}

// An exception ends the handler where it was thrown, so what follows raise(), such as starting the
// next file, is skipped. The handlers therefore bring the members up to date before they raise an
// event.
void FTPListLoader::guarded(const QString &operation, const std::function<void()> &handler)
{
    // A listener's exception must not reach the event loop.
    const std::shared_ptr<log::ILogger> log = m_log;
    const log::LogSource source(this);
    try {
        handler();
    } catch (const std::exception &e) {
        log->error(source, operation, QStringLiteral("failed: ") + scrub(QString::fromUtf8(e.what())));
    } catch (...) {
        log->error(source, operation, QStringLiteral("failed"));
    }
}

void FTPListLoader::raise(const FtpLoaderEvent &event)
{
    emit loaderEvent(event);
}

void FTPListLoader::loadFileList()
{
    HttpFormFields form;
    try {
        form = fields();
    } catch (const std::exception &e) {
        // Without the parameters no request is sent; the error event goes out before
        // loadFileList() returns, and the list held so far stays.
        m_listError = QString::fromUtf8(e.what());
        m_log->error(this, QStringLiteral("loadFiles"), *m_listError);
        FtpLoaderEvent event(FtpLoaderEvent::LIST_LOAD_ERROR);
        event.sourceEvent = FtpSourceEvent{FtpSourceEvent::IO_ERROR, 0, 0, *m_listError};
        raise(event);
        return;
    }
    form.append({QStringLiteral("host"), m_host});
    form.append({QStringLiteral("path"), m_path});
    form.append({QStringLiteral("user"), m_user});
    form.append({QStringLiteral("p"), base64(m_password)});
    const QString address = manager::ServerManager::APP_SERVER + PROXY_FTP_LIST;
    m_log->debug(this, QStringLiteral("loadFiles"),
                 QStringLiteral("ftp proxy request ") + address + QStringLiteral(" data ") + fieldsForLog(form));

    HttpRequest request = HttpRequest::post(QUrl(address), form);
    // The body comes in pieces through dataReceived and is gathered in m_listBody, which is why
    // the result handler ignores its response argument.
    request.streamBody = true;
    m_listBody.clear();
    HttpCall *call = HttpClient::send(request, this);
    m_listCall = call;
    connect(call, &HttpCall::dataReceived, this, [this, call](const QByteArray &chunk) {
        // A call that was aborted or replaced by a later loadFileList() may still deliver signals;
        // comparing it with m_listCall keeps its bytes out of the new body.
        if (call == m_listCall)
            guarded(QStringLiteral("onLoadListProgress"), [&] { onListData(chunk); });
    });
    connect(call, &HttpCall::result, this, [this, call](const platform::HttpResponse &) {
        if (call == m_listCall)
            guarded(QStringLiteral("onLoadListComplete"), [&] { onListResult(); });
    });
    connect(call, &HttpCall::fault, this, [this, call](const HttpFault &fault) {
        if (call == m_listCall)
            guarded(QStringLiteral("onLoadListError"), [&] { onListFault(fault); });
    });
}

void FTPListLoader::onListData(const QByteArray &chunk)
{
    m_listBody.append(chunk);
    FtpLoaderEvent event(FtpLoaderEvent::LIST_LOAD_PROGRESS);
    // The total is given as 0, as nothing here tells how long the list will be.
    event.sourceEvent = FtpSourceEvent{FtpSourceEvent::PROGRESS, m_listBody.size(), 0, QString()};
    raise(event);
}

void FTPListLoader::onListFault(const HttpFault &fault)
{
    // Cleared before the event, so that a listener may call loadFileList() again at once without
    // its new call being wiped out here.
    m_listCall = nullptr;
    m_listBody.clear();
    const QString text = scrub(fault.text());
    m_listError = text;
    FtpLoaderEvent event(FtpLoaderEvent::LIST_LOAD_ERROR);
    event.sourceEvent = FtpSourceEvent{fault.kindName(), 0, 0, text};
    raise(event);
}

void FTPListLoader::onListResult()
{
    m_listCall = nullptr;
    const QByteArray body = std::exchange(m_listBody, QByteArray());
    // Read on the pool: a large or hostile list takes long. The matcher is
    // made there, so that no expression is shared between threads.
    const std::optional<QString> pattern = m_filePattern;
    // The first function captures copies and no this, so the pool never touches the loader's
    // members; only the second one does.
    m_listDecode.run(
        [body, pattern] {
            DecodedList decoded;
            decoded.files = decodeList(body, patternToMatcher(pattern), &decoded.dropped);
            return decoded;
        },
        [this](const platform::PoolQueue<DecodedList>::Outcome &outcome) {
            guarded(QStringLiteral("onLoadListComplete"), [&] { onListDecoded(outcome); });
        });
}

// Builds the new list from old records where nothing changed, because the picture and the load
// state belong to the record object. On failure the old list is put back whole.
void FTPListLoader::onListDecoded(const platform::PoolQueue<DecodedList>::Outcome &outcome)
{
    const FileList old = m_fileList;
    m_fileList.clear();
    m_listError.reset();
    // User, password, host and path are the same for all records of this loader, so matching by
    // url amounts to matching by file name.
    QHash<QString, std::shared_ptr<FTPData>> byUrl;
    for (const auto &record : old)
        byUrl.insert(record->url(), record);

    bool updated = false;
    if (!outcome.value) {
        m_listError = QStringLiteral("error: ") + scrub(outcome.error);
    } else {
        if (outcome.value->dropped > 0)
            m_log->warn(this, QStringLiteral("onLoadListComplete"),
                        QStringLiteral("the list names %1 files more than the %2 kept; they are left out")
                            .arg(outcome.value->dropped)
                            .arg(MAX_FILES));
        for (const ListedFile &f : outcome.value->files) {
            auto record = std::make_shared<FTPData>(f.name, m_host, m_path, m_user, m_password, f.modifiedMs, f.size);
            const std::shared_ptr<FTPData> previous = byUrl.value(record->url());
            // A record with an error is replaced even if the file is unchanged, which makes a new
            // list the way to try failed files again.
            if (!previous || previous->error() || previous->isModified(*record)) {
                m_fileList.append(record);
                // The running fetch would fill a record that has just left the list. Stopping it
                // also clears m_fileInProgress, without which loadFileData() below would return at
                // once.
                if (previous && previous == m_fileInProgress)
                    abortFileLoading();
                updated = true;
            } else {
                m_fileList.append(previous);
            }
        }
    }

    if (m_listError) {
        m_fileList = old;
        m_log->error(this, QStringLiteral("onLoadListComplete"), *m_listError);
        FtpLoaderEvent event(FtpLoaderEvent::LIST_LOAD_ERROR);
        // A list that could not be read puts its text in data, while the failures of the request
        // itself fill sourceEvent.
        event.data = *m_listError;
        raise(event);
        return;
    }

    // Names compare by character code, so "Z.png" comes before "a.png" and "10.png" before
    // "2.png". Files of equal name keep the order of the answer.
    if (m_sortByName)
        std::stable_sort(m_fileList.begin(), m_fileList.end(),
                         [](const auto &a, const auto &b) { return a->fileName() < b->fileName(); });
    bool listUpdated = updated || old.size() != m_fileList.size();
    // Compares the record objects, not their contents. This finds a changed order, say A, B
    // becoming B, A after setSortByName(), where no record is new and the count is the same.
    for (qsizetype i = 0; !listUpdated && i < old.size(); ++i)
        listUpdated = old.at(i) != m_fileList.at(i);

    releaseOutsideWindow();
    FtpLoaderEvent event(FtpLoaderEvent::LIST_LOAD_COMPLETE);
    event.listUpdated = listUpdated;
    // A listener may delete the loader during raise(), so members may be used afterwards only if
    // self is still set.
    const QPointer<FTPListLoader> self(this);
    raise(event);
    if (self && listUpdated)
        loadFileData();
}

// Measures the distance from the anchor forwards, wrapping at the end. With 10 files and the
// anchor at 7, index 9 is at 2 and index 4 at 7, both inside; index 5 is at 8 and outside. Adding
// count keeps the value from going negative, and max() avoids a division by zero for an empty
// list.
bool FTPListLoader::inWindow(qsizetype index) const
{
    const qsizetype count = m_fileList.size();
    const qsizetype anchor = count > 0 ? std::clamp<qsizetype>(m_anchor, 0, count - 1) : 0;
    return (index - anchor + count) % std::max<qsizetype>(count, 1) < MAX_HELD;
}

std::shared_ptr<FTPData> FTPListLoader::getNextLoadData() const
{
    const qsizetype count = m_fileList.size();
    // The list may have become shorter since the anchor was set, so it is limited on each use and
    // m_anchor itself stays as given.
    const qsizetype anchor = count > 0 ? std::clamp<qsizetype>(m_anchor, 0, count - 1) : 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(count, MAX_HELD); ++i) {
        const std::shared_ptr<FTPData> &record = m_fileList.at((anchor + i) % count);
        // fetched() is needed beside loadComplete(): a picture whose length differs from the
        // listed size never counts as complete and would be requested over and over. A file listed
        // with size 0 is complete from the start and is not requested.
        if (!record->loadComplete() && !record->error() && !record->fetched())
            return record;
    }
    return nullptr;
}

void FTPListLoader::setFetchAnchor(int index)
{
    if (index < 0 || index == m_anchor)
        return;
    m_anchor = index;
    // Letting go comes before fetching. With 20 files, moving the anchor from 0 to 1 shifts the
    // window from 0-7 to 1-8: record 0 gives up its picture, then record 8 is fetched.
    releaseOutsideWindow();
    loadFileData();
}

void FTPListLoader::releaseOutsideWindow()
{
    for (qsizetype i = 0; i < m_fileList.size(); ++i) {
        const std::shared_ptr<FTPData> &record = m_fileList.at(i);
        // The record being fetched is left alone here; onFileResult() checks its place in the
        // window when the answer is in.
        if (!inWindow(i) && record->hasPicture() && record != m_fileInProgress)
            record->release();
    }
}

// m_fileInProgress is the lock that keeps fetches to one at a time, so calling this during a fetch
// does nothing. The end of that fetch calls it again.
void FTPListLoader::loadFileData()
{
    if (m_fileInProgress)
        return;
    const std::shared_ptr<FTPData> record = getNextLoadData();
    if (!record)
        return;

    HttpFormFields form;
    try {
        form = fields();
    } catch (const std::exception &e) {
        m_log->error(this, QStringLiteral("loading file "), QString::fromUtf8(e.what()));
        // The record gets no error and no event is raised. The chain of fetches stops here, and
        // the next call finds the same record again.
        return;
    }
    form.append({QStringLiteral("fileName"), record->fileName()});
    form.append({QStringLiteral("host"), record->host()});
    form.append({QStringLiteral("path"), record->path()});
    form.append({QStringLiteral("user"), record->user()});
    form.append({QStringLiteral("p"), base64(record->password())});
    m_log->debug(this, QStringLiteral("loading file "),
                 QStringLiteral("ftp proxy request ") + record->maskedUrl() + QStringLiteral(" data ") + fieldsForLog(form));

    HttpRequest request(QUrl(manager::ServerManager::APP_SERVER + PROXY_FTP_FILE));
    request.form = form;
    request.streamBody = true;
    m_fileBody.clear();
    m_fileInProgress = record;
    HttpCall *call = HttpClient::send(request, this);
    m_fileCall = call;
    connect(call, &HttpCall::dataReceived, this, [this, call](const QByteArray &chunk) {
        if (call == m_fileCall)
            guarded(QStringLiteral("onLoadFileProgress"), [&] { onFileData(chunk); });
    });
    connect(call, &HttpCall::result, this, [this, call](const platform::HttpResponse &) {
        if (call == m_fileCall)
            guarded(QStringLiteral("onLoadFileComplete"), [&] { onFileResult(); });
    });
    connect(call, &HttpCall::fault, this, [this, call](const HttpFault &fault) {
        if (call == m_fileCall)
            guarded(QStringLiteral("onLoadFileError"), [&] { onFileFault(fault.text(), fault.kindName()); });
    });
}

void FTPListLoader::onFileData(const QByteArray &chunk)
{
    m_fileBody.append(chunk);
    // A local copy keeps the record at hand, as setBytesLoaded() runs listeners that may call
    // abortFileLoading() and so empty m_fileInProgress.
    const std::shared_ptr<FTPData> record = m_fileInProgress;
    record->setBytesLoaded(qint32(std::min<qsizetype>(m_fileBody.size(), std::numeric_limits<qint32>::max())));
    FtpLoaderEvent event(FtpLoaderEvent::FILE_LOAD_PROGRESS);
    event.data = record;
    event.sourceEvent = FtpSourceEvent{FtpSourceEvent::PROGRESS, m_fileBody.size(), record->bytesAvailable(), QString()};
    raise(event);
}

void FTPListLoader::onFileResult()
{
    const QByteArray body = std::exchange(m_fileBody, QByteArray());
    const std::shared_ptr<FTPData> record = m_fileInProgress;
    const QString notAPicture = pictureError(body);
    if (!notAPicture.isEmpty()) {
        onFileFault(QStringLiteral("the answer is no picture: ") + notAPicture, FtpSourceEvent::IO_ERROR);
        return;
    }
    // A length other than the listed one is only logged. With 5000 bytes listed and 4800 received,
    // the picture is kept if its header can be read, and setFetched() prevents another request.
    if (!record->loadComplete())
        m_log->warn(this, QStringLiteral("onLoadFileComplete"),
                    QStringLiteral("incomplete after load finish: ") + record->maskedUrl());
    record->setData(body);
    record->setFetched();
    // Both are cleared before the event: a listener that moves the anchor can then start the next
    // fetch itself, and the loadFileData() at the end returns at once.
    m_fileCall = nullptr;
    m_fileInProgress = nullptr;
    // The window may have moved on while it loaded.
    if (const qsizetype at = m_fileList.indexOf(record); at >= 0 && !inWindow(at))
        record->release();
    // Sent even if the picture was just released, so listeners must be ready for a record without
    // one.
    FtpLoaderEvent event(FtpLoaderEvent::FILE_LOAD_COMPLETE);
    event.data = record;
    event.sourceEvent = FtpSourceEvent{FtpSourceEvent::COMPLETE, 0, 0, QString()};
    const QPointer<FTPListLoader> self(this);
    raise(event);
    if (self)
        loadFileData();
}

// Also takes answers that arrived but hold no picture. The error keeps getNextLoadData() from
// choosing this record again, so one bad file does not hold up those after it.
void FTPListLoader::onFileFault(const QString &text, const QString &kind)
{
    m_fileBody.clear();
    const std::shared_ptr<FTPData> record = m_fileInProgress;
    const QString shown = scrub(text);
    record->setError(QStringLiteral("load error ") + record->fileName() + QStringLiteral(": ") + shown);
    m_fileCall = nullptr;
    m_fileInProgress = nullptr;
    FtpLoaderEvent event(FtpLoaderEvent::FILE_LOAD_ERROR);
    event.data = record;
    event.sourceEvent = FtpSourceEvent{kind, 0, 0, shown};
    const QPointer<FTPListLoader> self(this);
    raise(event);
    if (self)
        loadFileData();
}

// Clears the decode queue as well, since the answer may already be in and waiting to be read. The
// list held and a running file fetch are not affected.
void FTPListLoader::abortLoading()
{
    if (HttpCall *call = m_listCall.data())
        call->cancel();
    m_listCall = nullptr;
    m_listBody.clear();
    m_listDecode.clear();
}

// The record is marked neither failed nor fetched, so a later search may choose it again. No other
// fetch is started here; that is left to the caller.
void FTPListLoader::abortFileLoading()
{
    if (HttpCall *call = m_fileCall.data())
        call->cancel();
    m_fileCall = nullptr;
    m_fileInProgress = nullptr;
    m_fileBody.clear();
}

// The url covers user, password digest, host and path. An unset pattern equals an empty one, as
// neither filters, and no other loader at all counts as a difference.
bool FTPListLoader::propetiesModified(const FTPListLoader *other) const
{
    return !other || other->m_url != m_url || other->m_filePattern.value_or(QString()) != m_filePattern.value_or(QString())
        || other->m_sortByName != m_sortByName;
}

} // namespace tolmaren::creative::player::content::element::view::ftp

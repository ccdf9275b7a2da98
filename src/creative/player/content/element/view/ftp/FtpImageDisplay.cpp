/*
 * Drives a slide show from a loader's events and two timers. setFtpVO makes or keeps the loader,
 * whose notifications come in through onLoaderEvent; the reload timer asks for the list again, and
 * the switch timer plays a fade out and a fade in. The index moves as the fade in starts, in
 * setItemIndex, and its end starts the switch timer for the next picture. m_currentIndex and
 * m_currentData name the place in the list, m_shownData the picture meant for the image control,
 * which can differ while a picture is awaited. start does nothing until setFtpVO has set a record.
 */
#include "creative/player/content/element/view/ftp/FtpImageDisplay.h"

#include "log/Logger.h"
#include "platform/core/Clock.h"
#include "platform/ui/ImageControl.h"

#include <cmath>

namespace tolmaren::creative::player::content::element::view::ftp {

namespace {
const QString LOGGER_NAME = QStringLiteral("tolmaren::creative::player::content::element::view::ftp::FtpImageDisplay");
const QString IMAGE_DISPLAY = QStringLiteral("imageDisplay");
} // namespace

FtpImageDisplay::FtpImageDisplay(QQuickItem *parent)
    : platform::SkinnableComponent(parent)
    , m_log(log::Logger::getLogger(LOGGER_NAME))
    , m_reloadTimer(double(DEFAULT_RELOAD_DELAY), 1)
    , m_switchTimer(double(DEFAULT_SWITCH_DELAY), 1)
    , m_imageFadeOut(FADE_DURATION, 1, 0)
    , m_imageFadeIn(FADE_DURATION, 0, 1)
{
    setSkinPath(QStringLiteral("creative/player/content/element/view/ftp/FtpImageDisplaySkin.qml"));
    addSkinPart(IMAGE_DISPLAY, true);
    for (const char *name : {"load", "loadingLabel", "progressBar", "errorLabel"})
        addSkinPart(QString::fromLatin1(name));
    // The order matters: the picture is swapped in the start handler of the fade in, when the fade
    // out has run and the old picture is at opacity 0.
    m_switchImageSequence.addEffect(&m_imageFadeOut);
    m_switchImageSequence.addEffect(&m_imageFadeIn);
    connect(&m_reloadTimer, &platform::Timer::timer, this, [this] { guarded(QStringLiteral("onReloadTimer"), [this] { onReloadTimer(); }); });
    connect(&m_switchTimer, &platform::Timer::timer, this, [this] { guarded(QStringLiteral("onSwitchTimer"), [this] { onSwitchTimer(); }); });
    connect(&m_imageFadeIn, &platform::FadeEffect::effectStart, this, [this] {
        guarded(QStringLiteral("imageFadeIn_effectStartHandler"), [this] { setItemIndex(); });
    });
    connect(&m_imageFadeIn, &platform::FadeEffect::effectEnd, this, [this] {
        if (m_log->isTrace())
            m_log->tracemsg(this, QStringLiteral("fadeIn_effectEndHandler"), QStringLiteral("restoring switch timer"));
        m_switchTimer.start();
    });
}

FtpImageDisplay::~FtpImageDisplay()
{
    dropLoader();
}

void FtpImageDisplay::guarded(const QString &operation, const std::function<void()> &handler)
{
    // Nothing a handler throws goes back into Qt.
    const std::shared_ptr<log::ILogger> log = m_log;
    const log::LogSource source(this);
    try {
        handler();
    } catch (const std::exception &e) {
        log->error(source, operation, QString::fromUtf8(e.what()));
    } catch (...) {
        log->error(source, operation, QStringLiteral("unknown error"));
    }
}

platform::ImageControl *FtpImageDisplay::imageDisplay() const
{
    return m_image;
}

void FtpImageDisplay::partAdded(const QString &name, QObject *instance)
{
    platform::SkinnableComponent::partAdded(name, instance);
    if (name != IMAGE_DISPLAY)
        return;
    m_image = qobject_cast<platform::ImageControl *>(instance);
    if (!m_image)
        return;
    applyScaleMode();
    connect(m_image, &platform::ImageControl::failed, this, [this](const QString &message) {
        guarded(QStringLiteral("showPicture"), [&] { onPictureFailed(message); });
    });
    // Emptied by the exchange first, so that showPicture can't take the record for one already on
    // screen and return early.
    if (m_shownData)
        showPicture(std::exchange(m_shownData, nullptr));
}

// Applying a record.

void FtpImageDisplay::setFtpVO(const RecordPtr &record)
{
    m_ftpVO = record;
    if (!record) {
        resetLoader();
        return;
    }
    // Applied here and not in updateLoader, which returns early for the same connection settings
    // and would drop a change of the aspect setting alone.
    m_keepAspectRatio = record->keepAspectRatio;
    applyScaleMode();
    updateLoader(*record);
}

void FtpImageDisplay::applyScaleMode()
{
    if (m_image)
        m_image->setScaleMode(QString::fromLatin1(m_keepAspectRatio ? platform::ImageControl::LETTERBOX
                                                                    : platform::ImageControl::STRETCH));
}

void FtpImageDisplay::updateLoader(const model::FtpPlayerVO &record)
{
    // A display that already has a loader keeps its state here, so that setting an equal record
    // again doesn't put the connecting text over a running show.
    if (!m_ftpLoader)
        setLoadingText(CONNECTING);
    auto next = std::make_unique<FTPListLoader>(record.hostId.value_or(QString()), record.dirId.value_or(QString()),
                                                record.userId.value_or(QString()), record.pswdId.value_or(QString()),
                                                record.pattern, record.sortByName);
    if (!next->propetiesModified(m_ftpLoader.get())) {
        m_log->debug(this, QStringLiteral("updateLoader"), QStringLiteral("skipping, loader has same url ") + next->maskedUrl());
        return;
    }
    m_log->debug(this, QStringLiteral("updateLoader"),
                 QStringLiteral("got new loader for ") + next->maskedUrl() + QStringLiteral(", updating"));
    // The old loader has to go through dropLoader before the move: the assignment alone would
    // delete it on the spot, perhaps inside one of its own notifications.
    resetLoader();
    m_ftpLoader = std::move(next);
    // A child, so that a loader dropped late goes with the display.
    m_ftpLoader->setParent(this);
    // The round belongs to the display, not the loader: nothing sets m_isLoadRoundComplete back,
    // so a loader made after the first round has its progress events ignored.
    m_listenProgress = !m_isLoadRoundComplete;
    m_loaderConnection = connect(m_ftpLoader.get(), &FTPListLoader::loaderEvent, this, [this](const FtpLoaderEvent &event) {
        guarded(event.type, [&] { onLoaderEvent(event); });
    });
    loadList();
}

void FtpImageDisplay::resetLoader()
{
    m_reloadTimer.reset();
    resetIndex();
    if (m_ftpLoader)
        m_log->debug(this, QStringLiteral("resetLoader"), QStringLiteral("cancelling pending requests and resetting current item"));
    dropLoader();
}

void FtpImageDisplay::dropLoader()
{
    if (!m_ftpLoader)
        return;
    // Deaf to the loader before its requests are cancelled.
    disconnect(m_loaderConnection);
    m_ftpLoader->abortLoading();
    m_ftpLoader->abortFileLoading();
    // It may be inside one of its own notifications.
    m_ftpLoader.release()->deleteLater();
}

void FtpImageDisplay::resetIndex()
{
    suppressSwitching();
    m_currentIndex = -1;
    m_currentData = nullptr;
}

// Does nothing while a list is on its way, so requests don't pile up. The reload timer is stopped
// for the load and started again by listLoadComplete or listLoadError, which makes the interval
// count from the end of a load.
void FtpImageDisplay::loadList()
{
    if (!m_ftpLoader || m_ftpLoader->listLoadInProgress())
        return;
    m_lastLoadTime = platform::Clock::monotonicMs();
    m_reloadTimer.stop();
    m_ftpLoader->loadFileList();
}

// Start, stop, clean.

void FtpImageDisplay::start()
{
    if (!m_ftpVO)
        return;
    const model::FtpPlayerVO &record = *m_ftpVO;
    m_reloadTimer.reset();
    // The limit itself is excluded: 10000 ms turns periodic reloads off, 10001 ms turns them on.
    m_reloadEnabled = record.refreshInterval > MIN_RELOAD_INTERVAL;
    if (m_reloadEnabled) {
        m_reloadTimer.setDelay(record.refreshInterval);
        m_reloadTimer.reset();
        m_reloadTimer.start();
        // Loads now if no list was asked for yet or the last request is older than one interval.
        // With 60000 ms, a load begun 61000 ms ago is repeated at once, while one begun 45000 ms
        // ago waits a full interval from now.
        if (!m_lastLoadTime || platform::Clock::monotonicMs() - *m_lastLoadTime > m_reloadTimer.delay())
            loadList();
    }
    // Durations under 1000 ms are raised to 1000; written with >= so that NaN, which fails the
    // comparison, gets the minimum too.
    m_switchTimer.setDelay(record.elementDuration >= double(MIN_SWITCH_DELAY) ? record.elementDuration : double(MIN_SWITCH_DELAY));
    if (m_isLoadRoundComplete)
        m_switchTimer.start();
    m_log->debug(this, QStringLiteral("play"),
                 QStringLiteral("load list each ")
                     + (m_reloadEnabled ? QString::number(m_reloadTimer.delay()) : QStringLiteral("[disabled]"))
                     + QStringLiteral(", switch ") + QString::number(m_switchTimer.delay()) + QStringLiteral(", sortByName ")
                     + (record.sortByName ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", pattern '")
                     + record.pattern.value_or(QString()) + QLatin1Char('\''));
}

// The loader, its requests and the position are left alone, so a later start goes on from the same
// place.
void FtpImageDisplay::stop()
{
    m_log->debug(this, QStringLiteral("stop"), QString());
    m_reloadTimer.reset();
    suppressSwitching();
}

// The record stays set, but start alone makes no loader; a new one comes from the next setFtpVO.
void FtpImageDisplay::clean()
{
    stop();
    if (!m_ftpLoader)
        return;
    dropLoader();
    m_currentData = nullptr;
    m_currentIndex = -1;
}

// Loader notifications.

void FtpImageDisplay::onLoaderEvent(const FtpLoaderEvent &event)
{
    if (event.type == FtpLoaderEvent::LIST_LOAD_COMPLETE)
        listLoadComplete(event);
    else if (event.type == FtpLoaderEvent::LIST_LOAD_ERROR)
        listLoadError(event);
    else if (event.type == FtpLoaderEvent::FILE_LOAD_COMPLETE)
        fileLoadComplete(event);
    else if (event.type == FtpLoaderEvent::FILE_LOAD_ERROR)
        fileLoadError(event);
    else if (!m_listenProgress)
        return;
    else if (event.type == FtpLoaderEvent::LIST_LOAD_PROGRESS)
        listLoadProgress(event);
    else if (event.type == FtpLoaderEvent::FILE_LOAD_PROGRESS)
        fileLoadProgress(event);
}

// A latch with a side effect: the first time the loader has no next file to fetch, the round is
// over for good and progress events are turned off. Without a loader the answer is false until the
// latch is set.
bool FtpImageDisplay::checkLoadRoundComplete()
{
    if (m_isLoadRoundComplete)
        return true;
    if (m_ftpLoader && !m_ftpLoader->getNextLoadData()) {
        m_isLoadRoundComplete = true;
        m_listenProgress = false;
        return true;
    }
    return false;
}

void FtpImageDisplay::listLoadComplete(const FtpLoaderEvent &event)
{
    if (!checkLoadRoundComplete()) {
        m_log->debug(this, QStringLiteral("listLoadComplete"), event.dataText() + QLatin1Char(' ') + event.toString());
        setLoadingText(LOADING_FILES);
    }
    const FTPListLoader::FileList &list = m_ftpLoader->fileList();
    // Names the first file as current before it has arrived, so that fileLoadComplete can match it
    // and show it. A position already held is kept when the list is reloaded.
    if (event.listUpdated && !m_currentData && !list.isEmpty()) {
        m_currentData = list.first();
        m_currentIndex = 0;
    }
    if (list.isEmpty())
        showError(QStringLiteral(": no files found"), ErrorKind::List);
    else
        clearError(ErrorKind::List);
    if (m_reloadEnabled) {
        m_reloadTimer.reset();
        m_reloadTimer.start();
    }
}

void FtpImageDisplay::listLoadError(const FtpLoaderEvent &event)
{
    m_log->debug(this, QStringLiteral("listLoadError"),
                 (event.sourceEvent ? event.sourceEvent->toString() : QStringLiteral("null")) + QLatin1Char(' ') + event.toString());
    QString text = QStringLiteral("list error");
    if (event.sourceEvent && event.sourceEvent->isFailure())
        text += QStringLiteral(", ") + event.sourceEvent->text;
    else if (const auto data = event.text())
        text += QStringLiteral(", ") + *data;
    showError(text, ErrorKind::List);
    // Started even when m_reloadEnabled is false, so a failed list is tried again with periodic
    // reloads off too. The delay is then the last one set, 300000 ms if start never set another.
    m_reloadTimer.reset();
    m_reloadTimer.start();
}

void FtpImageDisplay::listLoadProgress(const FtpLoaderEvent &event)
{
    if (m_log->isTrace())
        m_log->tracemsg(this, QStringLiteral("listLoadProgress"), event.toString());
    setLoadingText(LOADING_LIST + QString::number(event.sourceEvent ? event.sourceEvent->bytesLoaded : 0));
}

void FtpImageDisplay::fileLoadComplete(const FtpLoaderEvent &event)
{
    m_log->debug(this, QStringLiteral("fileLoadComplete"), event.dataText() + QLatin1Char(' ') + event.toString());
    checkLoadRoundComplete();
    const std::shared_ptr<FTPData> record = event.file();
    // Matched by url, not by pointer, so a different record object for the same file is recognised
    // and takes the place of the current one.
    if (m_currentData && record && record->url() == m_currentData->url()) {
        m_currentData = record;
        if (record->hasPicture()) {
            m_log->debug(this, QStringLiteral("fileLoadComplete"),
                         QStringLiteral("got data for current item ") + record->fileName() + QStringLiteral(", setting as source"));
            m_log->debug(this, QStringLiteral("fileLoadComplete"), QStringLiteral("clearLoadingStatus"));
            clearLoadingStatus();
            // The step of the fade in lands on this position again.
            m_currentData = nullptr;
            // Wraps below zero: with 5 files and index 0 this gives 4, and stepIndex computes (4 +
            // 1) % 5 = 0. With m_currentData emptied, stepIndex doesn't skip that place as a
            // repeat of the current picture.
            if (--m_currentIndex < 0)
                m_currentIndex = int(m_ftpLoader->fileList().size()) - 1;
            suppressSwitching();
            switchImage();
        } else {
            showError(QStringLiteral("empty file"));
        }
    }
    // Reached for files other than the current one too. stepIndex stops the timer while it waits
    // for a picture, so the next file to arrive starts it again.
    m_switchTimer.start();
}

void FtpImageDisplay::fileLoadError(const FtpLoaderEvent &event)
{
    // The error of the picture the display waits for shows, even when it
    // was the last of the first round.
    const bool waiting = !m_isLoadRoundComplete;
    // May end the round, hence after the copy above. Once the round is over, errors are left to
    // stepIndex, which shows them when their turn comes.
    checkLoadRoundComplete();
    const std::shared_ptr<FTPData> record = event.file();
    if (!waiting || !m_currentData || !record || record->url() != m_currentData->url())
        return;
    m_log->debug(this, QStringLiteral("fileLoadError"), event.dataText() + QLatin1Char(' ') + event.toString());
    showError(record->error().value_or(QString()));
}

void FtpImageDisplay::fileLoadProgress(const FtpLoaderEvent &event)
{
    if (checkLoadRoundComplete() || !m_currentData)
        return;
    if (!m_currentData->hasPicture()) {
        if (m_log->isTrace())
            m_log->tracemsg(this, QStringLiteral("fileLoadProgress"), event.dataText() + QLatin1Char(' ') + event.toString());
        if (checkAvailability(*m_currentData))
            showProgress();
    } else {
        if (m_log->isTrace() && skinState() == QLatin1String(STATE_LOADING))
            m_log->tracemsg(this, QStringLiteral("fileLoadProgress"), QStringLiteral("clearLoadingStatus"));
        clearLoadingStatus();
    }
}

// False means the file can't be shown and its error is already on screen; a size of 0 counts as an
// error. A file still on its way passes.
bool FtpImageDisplay::checkAvailability(const FTPData &record)
{
    if (record.hasPicture())
        return true;
    if (record.error()) {
        showError(record.fileName() + QLatin1Char(' ') + *record.error());
        return false;
    }
    if (record.bytesAvailable() == 0) {
        showError(record.fileName() + QStringLiteral(": empty file"));
        return false;
    }
    return true;
}

void FtpImageDisplay::showProgress()
{
    const std::shared_ptr<FTPData> record = m_ftpLoader ? m_ftpLoader->fileInProgress() : nullptr;
    if (!record)
        return;
    const qint64 loaded = record->bytesLoaded();
    const qint64 total = record->bytesAvailable();
    // Whole percent, rounded down: 199 of 200 bytes give 99. The bar is clamped to 1, the text
    // isn't, and a size of 0 gives 0 for both.
    const qint64 percent = total > 0 ? loaded * 100 / total : 0;
    setProgress(total > 0 ? std::clamp(double(loaded) / double(total), 0.0, 1.0) : 0);
    setLoadingText(record->fileName() + QLatin1Char(' ') + QString::number(percent) + QLatin1Char('%'));
}

// Switching.

void FtpImageDisplay::onReloadTimer()
{
    m_log->debug(this, QStringLiteral("onReloadTimer"), QStringLiteral("checkign ftp list for modifications"));
    loadList();
}

void FtpImageDisplay::onSwitchTimer()
{
    if (m_log->isTrace())
        m_log->tracemsg(this, QStringLiteral("onSwitchTimer"), QStringLiteral("switching image"));
    // A single file has nothing to fade to, so the timer just starts over. Index -1 is let through
    // even then, since no picture has a place yet.
    if ((m_ftpLoader && m_ftpLoader->fileCount() > 1) || m_currentIndex == -1) {
        suppressSwitching();
        switchImage();
    } else {
        m_switchTimer.start();
    }
}

void FtpImageDisplay::switchImage()
{
    if (m_log->isTrace())
        m_log->tracemsg(this, QStringLiteral("switchImage"), QStringLiteral("starting switch transition sequence"));
    if (m_image)
        m_switchImageSequence.play(m_image);
    else
        setItemIndex();
}

void FtpImageDisplay::suppressSwitching()
{
    if (m_log->isTrace())
        m_log->tracemsg(this, QStringLiteral("switchImage"), QStringLiteral("supressing switch timer and sequence"));
    m_switchImageSequence.end();
    m_imageFadeIn.end();
    m_imageFadeOut.end();
    // Last, because the end handler of the fade in starts this timer; a start caused by the calls
    // above is undone here.
    m_switchTimer.reset();
    // A fade out ended early leaves the picture shown.
    if (m_image)
        m_image->setOpacity(1);
}

// The step to the next picture, as the fade in starts; the loader's window
// of held pictures follows it.
void FtpImageDisplay::setItemIndex()
{
    stepIndex();
    if (m_ftpLoader && m_currentIndex >= 0)
        m_ftpLoader->setFetchAnchor(m_currentIndex);
}

void FtpImageDisplay::stepIndex()
{
    const bool trace = m_log->isTrace();
    if (!m_ftpLoader || m_ftpLoader->fileList().isEmpty()) {
        resetIndex();
        return;
    }
    const FTPListLoader::FileList &list = m_ftpLoader->fileList();
    const int count = int(list.size());
    const int old = m_currentIndex;
    if (trace)
        m_log->tracemsg(this, QStringLiteral("imageFadeIn_effectStartHandler"), QStringLiteral("incrementing index from ") + QString::number(old));
    // The modulo also brings back an index that a shorter list left behind: 7 with 3 files gives 8
    // % 3 = 2.
    m_currentIndex = (m_currentIndex + 1) % count;
    // A reloaded list can put the current file at the next place. If A, B becomes X, A, B while B
    // is current at index 1, the step lands on B again at 2 and moves on to X at 0.
    if (count > 1 && list.at(m_currentIndex) == m_currentData)
        m_currentIndex = (m_currentIndex + 1) % count;
    if (trace)
        m_log->tracemsg(this, QStringLiteral("imageFadeIn_effectStartHandler"), QStringLiteral("new index is ") + QString::number(m_currentIndex));
    m_currentData = list.at(m_currentIndex);
    const std::shared_ptr<FTPData> current = m_currentData;

    if (current->hasPicture()) {
        if (trace)
            m_log->tracemsg(this, QStringLiteral("setItemIndex"),
                            QStringLiteral("new image source: ") + current->fileName() + QStringLiteral(", index=") + QString::number(m_currentIndex));
        showPicture(current);
        if (current->loadComplete())
            clearLoadingStatus();
        return;
    }
    if (current->error()) {
        showError(*current->error());
        return;
    }
    if (!checkAvailability(*current)) {
        m_switchTimer.start();
        return;
    }
    if (!m_isLoadRoundComplete) {
        // Waits for this picture (file complete shows it).
        clearPicture();
        showProgress();
        suppressSwitching();
        return;
    }
    // After the first round, pictures that have not arrived are skipped.
    int found = -1;
    // Looks from the present place once around the list. With 4 files, index 2 and only file 1
    // loaded, it tries 2, 3, 0 and 1.
    for (int i = 0; i < count && found < 0; ++i) {
        const int at = (m_currentIndex + i) % count;
        if (list.at(at)->loadComplete())
            found = at;
    }
    // With nothing loaded this is -1, which lets the next tick of the switch timer search again
    // even with a single file.
    m_currentIndex = found;
    if (found != -1 && found != old) {
        m_currentData = list.at(found);
        if (trace)
            m_log->tracemsg(this, QStringLiteral("setItemIndex"),
                            QStringLiteral("skipped incomplete, new image source: ") + m_currentData->fileName()
                                + QStringLiteral(", index=") + QString::number(found));
        showPicture(m_currentData);
    }
    m_switchTimer.start();
}

// The picture and the texts.

void FtpImageDisplay::showPicture(const std::shared_ptr<FTPData> &record)
{
    if (!record || !record->hasPicture()) {
        clearPicture();
        return;
    }
    // A good picture takes any error off the screen.
    clearError(ErrorKind::File);
    clearError(ErrorKind::List);
    // The same picture isn't set again while it is ready or decoding, which would blank it for a
    // moment.
    if (record == m_shownData && m_image && (m_image->isReady() || m_image->isDecoding()))
        return;
    // Remembered before the control is checked: without a control yet, partAdded shows it later.
    m_shownData = record;
    if (!m_image)
        return;
    const QByteArray bytes = record->data();
    if (bytes.isEmpty()) {
        // The file cache let go of it: fetched again, shown when it comes.
        m_log->warn(this, QStringLiteral("showPicture"),
                    QStringLiteral("picture of ") + record->fileName() + QStringLiteral(" is gone from the cache, loading it again"));
        record->release();
        clearPicture();
        if (m_ftpLoader)
            m_ftpLoader->loadFileData();
        return;
    }
    // The picture before must not fade in again while this one decodes.
    m_image->clear();
    m_image->setSource(bytes);
}

void FtpImageDisplay::clearPicture()
{
    m_shownData = nullptr;
    // Lets go of the decoded picture too.
    if (m_image)
        m_image->clear();
}

void FtpImageDisplay::onPictureFailed(const QString &message)
{
    // A failure that comes after the picture was cleared has no record to name and is ignored. The
    // name is read first because clearPicture empties m_shownData.
    if (!m_shownData)
        return;
    const QString name = m_shownData->fileName();
    clearPicture();
    showError(name + QLatin1Char(' ') + message);
}

void FtpImageDisplay::setLoadingText(const QString &text)
{
    m_isLoading = true;
    m_loadingText = text;
    m_errorKind = ErrorKind::None;
    setSkinState(QString::fromLatin1(STATE_LOADING));
    emit loadingChanged();
}

void FtpImageDisplay::clearLoadingStatus()
{
    const bool changed = m_isLoading || m_loadingText;
    m_isLoading = false;
    m_loadingText.reset();
    setProgress(0);
    // The state goes back only from loading, so an error on screen survives this call.
    if (skinState() == QLatin1String(STATE_LOADING))
        setSkinState(QString::fromLatin1(STATE_NORMAL));
    if (changed)
        emit loadingChanged();
}

// The loading status goes first, since it may set the normal state; the error state must be the
// last one set. The kind decides which clearError call can remove the message.
void FtpImageDisplay::showError(const QString &text, ErrorKind kind)
{
    clearLoadingStatus();
    m_errorText = QStringLiteral("FTP ") + text;
    m_errorKind = kind;
    setSkinState(QString::fromLatin1(STATE_ERROR));
    emit errorTextChanged();
}

// An error is removed by its own kind alone: a list that loads again doesn't wipe a file's error.
void FtpImageDisplay::clearError(ErrorKind kind)
{
    if (skinState() != QLatin1String(STATE_ERROR) || m_errorKind != kind)
        return;
    m_errorText.reset();
    m_errorKind = ErrorKind::None;
    setSkinState(QString::fromLatin1(STATE_NORMAL));
    emit errorTextChanged();
}

void FtpImageDisplay::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit loadingChanged();
}

} // namespace tolmaren::creative::player::content::element::view::ftp

// Real playback through Qt Multimedia's default backend, in real time. The
// clips are 2 s of 96 x 64 pictures, red for the first second and blue for
// the second, with a tone (H.264/AAC in MP4, VP8/Vorbis in WebM).
#include "platform/video/IStreamConnection.h"
#include "platform/video/MediaPlayerStream.h"
#include "support/EventLoopWait.h"
#include "support/FrameColour.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"

#include <QAudioOutput>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

using tolmaren::platform::Scheduler;
using tolmaren::platform::video::IStreamConnection;
using tolmaren::platform::video::IVideoStream;
using tolmaren::platform::video::MediaPlayerStream;
using tolmaren::platform::video::StreamMetadata;
using tolmaren::platform::video::StreamStatus;
using tolmaren::test::FakeService;
using tolmaren::test::frameColour;
using Colour = tolmaren::test::FrameColour;
using tolmaren::test::runFor;
using tolmaren::test::waitUntil;
using Code = StreamStatus::Code;

namespace {
// The most a wait may take. The waits that use it mostly watch for failures too, so a reported
// error ends them early.
constexpr int WAIT = 15000;

QString fixturePath(const QString &name)
{
    return qEnvironmentVariable("TOLMAREN_FIXTURES") + QStringLiteral("/video/") + name;
}

QString fixtureUrl(const QString &name)
{
    return QUrl::fromLocalFile(fixturePath(name)).toString();
}

// A stream of the platform's connection, its sink and what it reported.
struct Playback {
    std::unique_ptr<IStreamConnection> connection{IStreamConnection::create()};
    QVideoSink sink;
    // Made by the connection and not deleted here; the destructor only closes it.
    IVideoStream *stream = nullptr;
    QList<StreamStatus> statuses;
    QList<StreamMetadata> metadata;
    QStringList errors;
    int frames = 0;
    // Colour of the newest frame alone, while seen gathers the colours of all frames so far.
    Colour lastColour = Colour::None;
    QSet<Colour> seen;

    Playback()
    {
        connection->connectLocal();
        stream = connection->createStream(connection.get());
        // The stream is also the context object of these connections, so the lambdas, which hold
        // this, are dropped together with it.
        QObject::connect(stream, &IVideoStream::status, stream, [this](const StreamStatus &s) { statuses << s; });
        QObject::connect(stream, &IVideoStream::metadata, stream, [this](const StreamMetadata &m) { metadata << m; });
        QObject::connect(stream, &IVideoStream::ioError, stream, [this](const QString &t) { errors << "io " + t; });
        QObject::connect(stream, &IVideoStream::asyncError, stream, [this](const QString &t) { errors << "async " + t; });
        QObject::connect(&sink, &QVideoSink::videoFrameChanged, &sink, [this](const QVideoFrame &f) {
            ++frames;
            lastColour = frameColour(f);
            seen.insert(lastColour);
        });
        stream->attachSurface(&sink);
    }
    // The body of a destructor runs before the members go, so the stream is closed while its sink
    // and the lists its signals write to still exist.
    ~Playback() { stream->close(); }

    // Null if the connection made some other kind of stream. The tests use the result unchecked
    // and so rely on the platform's connection giving a MediaPlayerStream.
    MediaPlayerStream *qt() const { return qobject_cast<MediaPlayerStream *>(stream); }
    int count(Code code) const
    {
        int n = 0;
        for (const StreamStatus &s : statuses)
            n += s.code == code ? 1 : 0;
        return n;
    }
    // True for a status of error level or any text from ioError or asyncError. Clearing statuses
    // alone does not clear a failure that came in through errors.
    bool failed() const
    {
        for (const StreamStatus &s : statuses)
            if (s.isError())
                return true;
        return !errors.isEmpty();
    }
    bool waitFor(Code code, int times = 1)
    {
        // A failure ends the wait as well, so the count is asked once more afterwards to tell
        // success from failure. Codes are counted since statuses was last cleared, so one that is
        // already there satisfies the wait at once.
        return waitUntil([&] { return count(code) >= times || failed(); }, WAIT) && count(code) >= times;
    }
    bool waitForColour(Colour c)
    {
        // Looks at the newest frame only, so a colour that is already showing satisfies this at
        // once. To prove a seek, the picture before it must have the other colour.
        return waitUntil([&] { return lastColour == c || failed(); }, WAIT) && lastColour == c;
    }
    QString report() const
    {
        QStringList l;
        for (const StreamStatus &s : statuses)
            l << s.toString();
        return (l + errors).join(u", ");
    }
};
} // namespace

class TestMediaPlayerStream : public QObject
{
    Q_OBJECT

private slots:
    // The clips play against the real clock, so the scheduler has to follow it too, from before
    // the first stream is made.
    void initTestCase() { Scheduler::useRealTime(); }

    void playsAClip_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("mp4") << "redblue.mp4";
        QTest::newRow("webm") << "redblue.webm";
    }

    void playsAClip()
    {
        QFETCH(QString, file);
        Playback p;
        p.stream->play(fixtureUrl(file));
        QVERIFY(p.statuses.isEmpty()); // nothing inside the call
        QVERIFY2(p.waitFor(Code::PlayStart), qPrintable(p.report()));
        // Metadata may come several times, so this waits for a set with the width in it and does
        // not settle for the first.
        QVERIFY2(waitUntil([&] { return !p.metadata.isEmpty() && p.metadata.last().width == 96; }), qPrintable(p.report()));
        // Allows a tenth of a second around the 2 s, so a duration of 2.05 still passes.
        QVERIFY(qAbs(p.metadata.last().duration - 2.0) < 0.1);
        QCOMPARE(p.metadata.last().height, 64.0);
        QVERIFY(p.seen.contains(Colour::Red));

        p.stream->seek(0.2);
        QVERIFY2(p.waitForColour(Colour::Red), qPrintable(p.report()));
        p.stream->seek(1.5);
        // The count covers both seeks, so this SeekDone may belong to the first one. The blue
        // picture, which only the second half of the clip has, is the proof for the second.
        QVERIFY2(p.waitFor(Code::SeekDone), qPrintable(p.report()));
        QVERIFY2(p.waitForColour(Colour::Blue), qPrintable(p.report()));
        // The target was 1.5; the 0.1 below it allows for a seek that lands slightly early.
        QVERIFY(p.stream->time() >= 1.4);

        QVERIFY2(p.waitFor(Code::PlayStop), qPrintable(p.report()));
        QVERIFY(p.stream->time() > 1.8);
        QVERIFY(!p.failed());
    }

    void pauseAndResumeTakeEffect()
    {
        Playback p;
        p.stream->play(fixtureUrl("redblue.mp4"));
        // Waits until the clip is playing with its data at hand, so that the pause meets a running
        // stream.
        QVERIFY2(p.waitFor(Code::BufferFull), qPrintable(p.report()));
        p.stream->pause();
        QVERIFY(p.waitFor(Code::Paused));
        const double pausedAt = p.stream->time();
        runFor(300);
        // A clip that played on would have gained about 0.3 s in this time, so 0.05 separates a
        // pause from playing and still allows a small step.
        QVERIFY(p.stream->time() - pausedAt < 0.05);
        // A pause during a pause must not be reported again, hence the count of 1 after a short
        // wait for a late status.
        p.stream->pause();
        runFor(50);
        QCOMPARE(p.count(Code::Paused), 1);
        p.stream->resume();
        QVERIFY(p.waitFor(Code::Resumed));
        // Time has to move on from the point of the pause. Reaching 0.2 s past it takes real
        // playing, not just the Resumed status.
        QVERIFY(waitUntil([&] { return p.stream->time() > pausedAt + 0.2; }, WAIT));
    }

    // GStreamer fails now and then at start or seek: many openings and seeks
    // in a row must all play, whatever retries it took.
    void manyOpeningsAndSeeks()
    {
        Playback p;
        // One stream serves all rounds and is never closed in between, with MP4 in the even rounds
        // and WebM in the odd ones.
        for (int round = 0; round < 12; ++round) {
            const QString file = round % 2 ? "redblue.webm" : "redblue.mp4";
            // What the last round left would satisfy the waits at once: its PlayStart, its
            // metadata and its red picture. errors is kept, so an ioError or asyncError fails the
            // rounds after it too.
            p.statuses.clear();
            p.metadata.clear();
            p.lastColour = Colour::None;
            p.stream->play(fixtureUrl(file));
            QVERIFY2(p.waitFor(Code::PlayStart), qPrintable(QString::number(round) + ": " + p.report()));
            QVERIFY2(waitUntil([&] { return !p.metadata.isEmpty(); }, WAIT), qPrintable(p.report()));
            // Blue is asked for before red because a clip starts red: in this order each seek has
            // to change the picture.
            p.stream->seek(1.2);
            QVERIFY2(p.waitForColour(Colour::Blue), qPrintable(QString::number(round) + ": " + p.report()));
            p.stream->seek(0.1);
            QVERIFY2(p.waitForColour(Colour::Red), qPrintable(QString::number(round) + ": " + p.report()));
        }
        // Openings made again are allowed and only noted, since the test asks for playback and not
        // for a faultless backend.
        if (p.qt()->reopenCount() > 0)
            qInfo() << "openings made again:" << p.qt()->reopenCount();
    }

    void oneBackendFailureIsRetried()
    {
        Playback p;
        p.stream->play(fixtureUrl("redblue.mp4"));
        QVERIFY2(p.waitFor(Code::PlayStart), qPrintable(p.report()));
        // Kept to compare with the player after the retry, and to send a second error from the
        // player that was replaced.
        QMediaPlayer *first = p.qt()->player();
        // What GStreamer sends when its pipeline breaks, as a burst.
        emit first->errorOccurred(QMediaPlayer::ResourceError, QStringLiteral("Internal data stream error."));
        // By now this player has been replaced, so its error must not count as a failure of the
        // new opening. It also means that the old player has to survive the signal it is sending.
        emit first->errorOccurred(QMediaPlayer::ResourceError, QStringLiteral("Internal data stream error."));
        QCOMPARE(p.qt()->reopenCount(), 1);
        QVERIFY(p.qt()->player() != first);
        // Counting starts anew, so the frames that follow show that the new player feeds the same
        // sink.
        p.frames = 0;
        QVERIFY(waitUntil([&] { return p.frames > 3 || p.failed(); }, WAIT));
        QVERIFY2(!p.failed(), qPrintable(p.report()));
        // The retry stays hidden from the user of the stream: no error and no second PlayStart.
        QCOMPARE(p.count(Code::PlayStart), 1);

        // The second failure of the same opening is reported, once.
        emit p.qt()->player()->errorOccurred(QMediaPlayer::ResourceError, QStringLiteral("Internal data stream error."));
        QVERIFY(waitUntil([&] { return p.failed(); }, WAIT));
        // Leaves time for a second report to arrive, which the count of 1 would then catch.
        runFor(50);
        QCOMPARE(p.count(Code::StreamNotFound), 1);
        QCOMPARE(p.statuses.last().description, QStringLiteral("Internal data stream error."));
        QVERIFY(p.statuses.last().isError());

        // A seek renews the retry.
        p.statuses.clear();
        // A new play brings a retry of its own, although the opening before it had used up its
        // one. The first error below is absorbed for that reason.
        p.stream->play(fixtureUrl("redblue.mp4"));
        QVERIFY(p.waitFor(Code::PlayStart));
        emit p.qt()->player()->errorOccurred(QMediaPlayer::ResourceError, QStringLiteral("Internal data stream error."));
        p.stream->seek(1.2);
        // Without the seek in between this would be the second failure of one opening, and would
        // be reported as above.
        emit p.qt()->player()->errorOccurred(QMediaPlayer::ResourceError, QStringLiteral("Internal data stream error."));
        QVERIFY2(p.waitForColour(Colour::Blue), qPrintable(p.report()));
        QVERIFY(!p.failed());
    }

    // A source that refuses the clip (GStreamer's text for an HTTP 404) is
    // reported at once, without asking it again.
    void aRefusedSourceIsNotAskedAgain()
    {
        Playback p;
        p.stream->play(fixtureUrl("redblue.mp4"));
        QVERIFY2(p.waitFor(Code::PlayStart), qPrintable(p.report()));
        // As GStreamer sends it: the source's error, then the pipeline's.
        QMediaPlayer *player = p.qt()->player();
        // Both errors carry the same ResourceError code, so only the text tells a refusal from a
        // broken pipeline.
        emit player->errorOccurred(QMediaPlayer::ResourceError, QStringLiteral("Not Found"));
        emit player->errorOccurred(QMediaPlayer::ResourceError, QStringLiteral("Internal data stream error."));
        QCOMPARE(p.qt()->reopenCount(), 0);
        QVERIFY(waitUntil([&] { return p.failed(); }, WAIT));
        runFor(50);
        QCOMPARE(p.count(Code::StreamNotFound), 1);
        // The first text is the one that is kept; the pipeline's error that follows neither
        // replaces it nor adds a second report.
        QCOMPARE(p.statuses.last().description, QStringLiteral("Not Found"));
    }

    // A resume that finds the time standing still while the player plays
    // with its data at hand opens the clip again where it stood.
    void aStreamThatStandsStillIsOpenedAgain()
    {
        Playback p;
        p.stream->play(fixtureUrl("redblue.mp4"));
        QVERIFY2(p.waitFor(Code::BufferFull), qPrintable(p.report()));
        p.stream->seek(1.2);
        QVERIFY2(p.waitForColour(Colour::Blue), qPrintable(p.report()));
        // This resume finds nothing standing still yet. The next one follows with no event loop in
        // between, so it meets the same time and opens the clip again.
        p.stream->resume();
        QCOMPARE(p.qt()->reopenCount(), 0);
        p.stream->resume(); // nothing moved in between
        QCOMPARE(p.qt()->reopenCount(), 1);
        // Asked right after the new opening, the time must already be where the old player stood
        // and not fall back to 0.
        QVERIFY(p.stream->time() >= 1.2);
        // It plays on from there.
        p.seen.clear();
        QVERIFY2(waitUntil([&] { return p.stream->time() > 1.5 || p.failed(); }), qPrintable(p.report()));
        // The clip turns blue after one second, so at 1.5 a red picture would mean that it had
        // started over.
        QCOMPARE(p.lastColour, Colour::Blue);
        QVERIFY(!p.failed());
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("code");
        QTest::newRow("missing file") << QUrl::fromLocalFile(fixturePath("none.mp4")).toString() << int(Code::StreamNotFound);
        // "garbage" and "http404" are marks and not addresses. The test replaces them, as the file
        // and the service they need exist only while it runs.
        QTest::newRow("not a clip") << "garbage" << int(Code::StreamNotFound);
        QTest::newRow("other scheme") << "ftp://127.0.0.1/v.mp4" << int(Code::StreamNotFound);
        QTest::newRow("HTTP not found") << "http404" << int(Code::StreamNotFound);
    }

    void failuresAreReported()
    {
        QFETCH(QString, address);
        QFETCH(int, code);
        QTemporaryDir dir;
        FakeService service;
        QVERIFY(service.listen());
        if (address == "garbage") {
            QFile f(dir.filePath("garbage.mp4"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray junk(3000, '\0');
            // A fixed pattern, the same in every run: byte 0 is 0, byte 1 is 7919 % 251 = 138, and
            // no value exceeds 250. The largest product, 2999 * 7919, fits well into an int.
            for (int i = 0; i < junk.size(); ++i)
                junk[i] = char((i * 7919) % 251);
            f.write(junk);
            // Closing writes out what is still buffered, so the player finds the whole file.
            f.close();
            address = QUrl::fromLocalFile(f.fileName()).toString();
        } else if (address == "http404") {
            service.setAnswer("/v.mp4", FakeService::Answer::withStatus(404));
            address = service.url("/v.mp4");
        }
        Playback p;
        p.stream->play(address);
        QVERIFY(waitUntil([&] { return p.failed(); }, WAIT));
        // The player may send further errors after the first. This gives them time to arrive
        // before the reports are counted.
        runFor(100);
        int errorLevel = 0;
        for (const StreamStatus &s : p.statuses)
            errorLevel += s.isError() ? 1 : 0;
        QCOMPARE(errorLevel, 1);
        // The error must also be the last status, with nothing reported after it.
        QCOMPARE(int(p.statuses.last().code), code);
        QCOMPARE(p.count(Code::PlayStart), 0);
    }

    void streamsFromTheNetwork()
    {
        QFile clip(fixturePath("redblue.mp4"));
        QVERIFY(clip.open(QIODevice::ReadOnly));
        FakeService service;
        QVERIFY(service.listen());
        service.setAnswer("/creative/get/v.mp4", FakeService::Answer::ok(clip.readAll(), "video/mp4"));
        Playback p;
        p.stream->play(service.url("/creative/get/v.mp4"));
        QVERIFY2(p.waitFor(Code::PlayStart), qPrintable(p.report()));
        QVERIFY2(p.waitForColour(Colour::Red), qPrintable(p.report()));
        QVERIFY2(p.waitFor(Code::PlayStop), qPrintable(p.report()));
        // The number of requests is left open, as a media backend may fetch one file in several
        // pieces.
        QVERIFY(service.requestCount("/creative/get/v.mp4") >= 1);
    }

    void volumeAndSurface()
    {
        Playback p;
        p.stream->setSoundVolume(1.5);
        // The stream gives back the 1.5 it was told, while the audio output of the player is held
        // at 1.0. The value was set before play, so it also has to reach a player that is opened
        // later.
        QCOMPARE(p.stream->soundVolume(), 1.5);
        p.stream->play(fixtureUrl("redblue.mp4"));
        QCOMPARE(p.qt()->player()->audioOutput()->volume(), 1.0f);
        p.stream->setSoundVolume(0.5);
        QCOMPARE(p.qt()->player()->audioOutput()->volume(), 0.5f);
        p.stream->setSoundVolume(qQNaN());
        // Not a number counts as full volume, so a bad value does not mute the clip or spread into
        // the output.
        QCOMPARE(p.stream->soundVolume(), 1.0);

        QVERIFY2(p.waitForColour(Colour::Red), qPrintable(p.report()));
        p.stream->attachSurface(nullptr);
        // Detaching also empties the sink, so the last picture does not stay on view.
        QVERIFY(!p.sink.videoFrame().isValid());
        // Read after the detaching, so a change of the sink caused by emptying it is already
        // counted. From here a clip that still reached the sink would raise the number.
        const int frames = p.frames;
        runFor(300);
        QCOMPARE(p.frames, frames);
        QVideoSink other;
        p.stream->attachSurface(&other);
        QVERIFY(other.videoFrame().isValid()); // the current picture at once
    }
};

TOLMAREN_TEST_MAIN(TestMediaPlayerStream)
#include "tst_mediaplayerstream.moc"

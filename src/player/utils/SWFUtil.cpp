/*
 * Brings a movie's bytes into one uncompressed, patched form, with the first byte choosing the
 * path. A compressed movie keeps its plain header while Inflater unpacks the rest into a second
 * buffer, which then goes through patchUncompressed() like a movie that arrived uncompressed. That
 * function edits the buffer it is given, so its checks come before its writes. Failures leave as
 * std::runtime_error.
 */
#include "player/utils/SWFUtil.h"

#include "platform/movie/MovieTagReader.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace tolmaren::player::utils {

using platform::movie::MovieTagReader;

namespace {

constexpr char COMPRESSED = 0x43;   // "C"
constexpr char UNCOMPRESSED = 0x46; // "F"
constexpr quint8 MIN_VERSION = 9;
constexpr quint8 LAST_VERSION_WITHOUT_ATTRIBUTES = 7;
constexpr char SCRIPTS_CURRENT = 0x08;

class Inflater
{
public:
    Inflater()
    {
        // inflateInit reads the allocator and input fields, so m_stream has to be zeroed by its
        // initializer. When this throws, the destructor does not run, so inflateEnd is not called
        // on a stream that never started.
        if (inflateInit(&m_stream) != Z_OK)
            throw std::runtime_error("zlib inflater could not start");
    }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    // Inflates one zlib stream; bytes after its end are ignored.
    QByteArray run(const char *input, qsizetype size, qsizetype cap)
    {
        QByteArray out;
        char buffer[64 * 1024];
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input));
        qsizetype left = size;
        for (;;) {
            if (m_stream.avail_in == 0 && left > 0) {
                // avail_in is a uInt and can be narrower than qsizetype, so input is handed over
                // in pieces of at most 1 GiB. zlib advances next_in itself, so only the count is
                // renewed.
                const uInt chunk = uInt(std::min<qsizetype>(left, 1 << 30));
                m_stream.avail_in = chunk;
                left -= chunk;
            }
            m_stream.next_out = reinterpret_cast<Bytef *>(buffer);
            m_stream.avail_out = sizeof buffer;
            const int rc = inflate(&m_stream, Z_NO_FLUSH);
            const qsizetype produced = qsizetype(sizeof buffer - m_stream.avail_out);
            // Checked before the append, so out never grows past cap: with 100 bytes of room left,
            // 100 produced bytes pass and 101 throw.
            if (produced > cap - out.size())
                throw std::runtime_error("inflated movie is larger than 64 MiB");
            out.append(buffer, produced);
            if (rc == Z_STREAM_END)
                return out;
            // Z_BUF_ERROR only says that this call could make no progress. It means a truncated
            // stream just when zlib has used up its input and nothing is left to hand over;
            // otherwise the loop goes on with an emptied output buffer.
            if (rc == Z_BUF_ERROR && m_stream.avail_in == 0 && left == 0)
                throw std::runtime_error("compressed movie ends before its zlib stream");
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                throw std::runtime_error(std::string("compressed movie does not inflate: ")
                                         + (m_stream.msg ? m_stream.msg : "zlib error"));
        }
    }

private:
    z_stream m_stream{};
};

// Version and file-attributes patch of an uncompressed movie. Everything is
// checked before the first byte changes.
void patchUncompressed(QByteArray &bytes)
{
    const qsizetype bodyStart = MovieTagReader::bodyStart(bytes);
    if (bodyStart < 0)
        throw std::runtime_error("movie data is too short for its header");

    const quint8 version = quint8(bytes[3]);
    qsizetype flagAt = -1;
    // Version 6 skips the search, becomes 9 and gets a new tag; version 8 is searched first and
    // then raised; version 10 is searched and keeps its number.
    if (version > LAST_VERSION_WITHOUT_ATTRIBUTES) {
        MovieTagReader reader(bytes, bodyStart);
        MovieTagReader::Tag tag;
        while (reader.next(tag) == MovieTagReader::Result::Tag) {
            if (tag.code == MovieTagReader::FILE_ATTRIBUTES) {
                // The flags are the tag's first data byte, after a long
                // length too; an empty tag has none and gets a new tag.
                if (tag.length > 0)
                    flagAt = tag.dataStart;
                break;
            }
        }
    }

    if (version < MIN_VERSION)
        bytes[3] = char(MIN_VERSION);
    if (flagAt >= 0) {
        // The OR keeps the other flags of the byte: 0x01 becomes 0x09.
        bytes[flagAt] = char(bytes[flagAt] | SCRIPTS_CURRENT);
    } else {
        // The flags byte comes third, behind the two bytes of the tag's header. Inserting at
        // bodyStart makes this the first tag and moves all later ones back by six bytes.
        static const char attributes[] = {0x44, 0x11, SCRIPTS_CURRENT, 0x00, 0x00, 0x00};
        bytes.insert(bodyStart, attributes, sizeof attributes);
    }
}

} // namespace

void SWFUtil::processAVM1Data(QByteArray &bytes)
{
    if (bytes.size() < MovieTagReader::HEADER_SIZE)
        throw std::runtime_error("movie data is too short for its header");
    if (bytes[0] != COMPRESSED) {
        patchUncompressed(bytes);
        return;
    }
    // The work is done on a copy that replaces bytes only in the final move, so an exception on
    // the way leaves the caller's data as it came.
    Inflater inflater;
    QByteArray patched = bytes.left(MovieTagReader::HEADER_SIZE);
    patched += inflater.run(bytes.constData() + MovieTagReader::HEADER_SIZE,
                            bytes.size() - MovieTagReader::HEADER_SIZE, MAX_INFLATED_BODY);
    patched[0] = UNCOMPRESSED;
    patchUncompressed(patched);
    bytes = std::move(patched);
}

} // namespace tolmaren::player::utils

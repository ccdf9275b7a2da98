/*
 * Turns the bytes of a movie into MovieData. parse() checks the signature and header, then runs
 * one Parser over the tags. readTimeline() offers a tag to the TimelineReader first and passes
 * what that does not take to define(), which fills the dictionary; a sprite definition calls
 * readTimeline() again for its own tags. Going past a bound throws MovieBoundError and ends the
 * parse, while another runtime error inside a tag only leaves that tag out with a warning. Sprite
 * nesting is checked last, once the placements are known.
 */
#include "platform/movie/MovieParser.h"

#include "platform/movie/BitReader.h"
#include "platform/movie/BitmapDecoder.h"
#include "platform/movie/MorphShapeCharacter.h"
#include "platform/movie/MovieBoundError.h"
#include "platform/movie/MovieTagReader.h"
#include "platform/movie/ShapeCharacter.h"
#include "platform/movie/ShapeReader.h"
#include "platform/movie/SpriteCharacter.h"
#include "platform/movie/TextTagReader.h"
#include "platform/movie/TimelineReader.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace tolmaren::platform::movie {

namespace {

enum TagCode {
    DEFINE_SHAPE = 2,
    DEFINE_BITS = 6,
    JPEG_TABLES = 8,
    DEFINE_FONT = 10,
    DEFINE_TEXT = 11,
    DEFINE_BITS_LOSSLESS = 20,
    DEFINE_BITS_JPEG2 = 21,
    DEFINE_SHAPE2 = 22,
    DEFINE_SHAPE3 = 32,
    DEFINE_TEXT2 = 33,
    DEFINE_BITS_JPEG3 = 35,
    DEFINE_BITS_LOSSLESS2 = 36,
    DEFINE_EDIT_TEXT = 37,
    DEFINE_SPRITE = 39,
    DEFINE_MORPH_SHAPE = 46,
    DEFINE_FONT2 = 48,
    DEFINE_FONT3 = 75,
    DEFINE_SHAPE4 = 83,
    DEFINE_MORPH_SHAPE2 = 84,
    DEFINE_BITS_JPEG4 = 90,
};

// While a tag is being read this costs only that tag; outside one it ends the parse.
[[noreturn]] void fail(const std::string &text)
{
    throw std::runtime_error(text);
}

[[noreturn]] void beyondBound(const std::string &text)
{
    throw MovieBoundError(text);
}

// State of one parse, shared by the root timeline and the sprites inside it, so the budgets count
// for the movie as a whole rather than per sprite.
class Parser
{
public:
    Parser(QByteArrayView data, MovieData &movie)
        : m_data(data)
        , m_movie(movie)
        , m_bitmaps(m_pixelBudget)
        , m_text(movie.version, m_edgeBudget)
    {
    }

    void readTimeline(qsizetype start, qsizetype end, Timeline &timeline, int spriteDepth);
    void checkSpriteNesting() const;

private:
    void define(const MovieTagReader::Tag &tag, int spriteDepth);
    void defineShape(BitReader &in, int code);
    void defineMorphShape(BitReader &in, int code);
    void defineSprite(BitReader &in, const MovieTagReader::Tag &tag, int spriteDepth);
    void defineBitmap(BitReader &in, int code);
    void add(int id, std::shared_ptr<const Character> character);
    void warn(const QString &text);
    QImage bitmap(int id) const;
    int nesting(int id, std::unordered_set<int> &path) const;

    QByteArrayView m_data;
    MovieData &m_movie;
    // What is left of each limit; these count down from the maximum.
    qint64 m_edgeBudget = MovieParser::MAX_EDGES;
    qint64 m_commandBudget = MovieParser::MAX_COMMANDS;
    qint64 m_pixelBudget = MovieParser::MAX_PIXELS;
    qint64 m_frameBudget = MovieParser::MAX_FRAMES;
    // Must stay below the budgets: members are built in declaration order, and both readers take a
    // budget in their constructors.
    BitmapDecoder m_bitmaps;
    TextTagReader m_text;
    // Decoded pictures by id, kept apart from the dictionary. Shapes look them up while being
    // defined, so a picture has to come before the shape that fills with it.
    std::unordered_map<int, QImage> m_pictures;
    std::unordered_map<int, std::vector<int>> m_spritePlaces; // sprite id: ids it places
};

void Parser::readTimeline(qsizetype start, qsizetype end, Timeline &timeline, int spriteDepth)
{
    // Cutting the view only at its end keeps offsets absolute in the file, while no tag can run
    // past the end of its sprite.
    MovieTagReader reader(m_data.first(end), start);
    TimelineReader frames(timeline, m_movie.version, m_commandBudget);
    MovieTagReader::Tag tag;
    for (;;) {
        const MovieTagReader::Result result = reader.next(tag);
        if (result == MovieTagReader::Result::End)
            break;
        // Inside a sprite the enclosing readTimeline() catches this and leaves the sprite out; on
        // the root it ends the parse.
        if (result == MovieTagReader::Result::Truncated)
            fail("tag " + std::to_string(tag.code) + " at offset " + std::to_string(tag.start)
                 + " runs past the end of the data");
        if (tag.code == MovieTagReader::END)
            break;
        if (tag.code == MovieTagReader::SET_BACKGROUND_COLOR && spriteDepth == 0) {
            if (tag.length < 3)
                fail("background colour tag at offset " + std::to_string(tag.start) + " is too short");
            // A colour set after the last frame of the header's count can never show.
            if (frames.frame() > m_movie.totalFrames)
                continue;
            const QRgb colour = qRgb(quint8(m_data[tag.dataStart]), quint8(m_data[tag.dataStart + 1]),
                                     quint8(m_data[tag.dataStart + 2]));
            auto &changes = m_movie.backgrounds;
            // The last colour within a frame wins. One entry per frame keeps the list strictly
            // ascending for the search in backgroundAt().
            if (!changes.empty() && changes.back().first == frames.frame())
                changes.back().second = colour;
            else
                changes.emplace_back(frames.frame(), colour);
            continue;
        }
        try {
            if (!frames.read(m_data, tag))
                define(tag, spriteDepth);
        } catch (const MovieBoundError &) {
            // MovieBoundError is itself a runtime_error, so it has to be caught first, or a broken
            // bound would pass as one bad tag.
            throw;
        } catch (const std::runtime_error &e) {
            warn(QStringLiteral("tag %1 at offset %2 left out: %3")
                                           .arg(tag.code)
                                           .arg(tag.start)
                                           .arg(QString::fromUtf8(e.what())));
        }
    }
}

void Parser::warn(const QString &text)
{
    constexpr size_t MAX_WARNINGS = 20;
    // Warnings past the twentieth are dropped, so a badly damaged movie can not grow the list
    // without end.
    if (m_movie.warnings.size() < MAX_WARNINGS)
        m_movie.warnings.push_back(text);
}

void Parser::add(int id, std::shared_ptr<const Character> character)
{
    // The first definition of an id holds, as in the player.
    m_movie.dictionary.emplace(id, std::move(character));
}

QImage Parser::bitmap(int id) const
{
    const auto it = m_pictures.find(id);
    return it == m_pictures.end() ? QImage() : it->second;
}

// Reads a definition through a reader limited to the tag's own data. Codes without a case are
// skipped without a warning.
void Parser::define(const MovieTagReader::Tag &tag, int spriteDepth)
{
    BitReader in(m_data, tag.dataStart, tag.dataStart + tag.length);
    switch (tag.code) {
    case DEFINE_SHAPE:
    case DEFINE_SHAPE2:
    case DEFINE_SHAPE3:
    case DEFINE_SHAPE4:
        defineShape(in, tag.code);
        break;
    case DEFINE_MORPH_SHAPE:
    case DEFINE_MORPH_SHAPE2:
        defineMorphShape(in, tag.code);
        break;
    case DEFINE_SPRITE:
        defineSprite(in, tag, spriteDepth);
        break;
    case JPEG_TABLES:
        // Kept for the DEFINE_BITS pictures that follow, whose data lacks its own tables.
        m_bitmaps.setJpegTables(in.bytes(in.remaining()));
        break;
    case DEFINE_BITS:
    case DEFINE_BITS_JPEG2:
    case DEFINE_BITS_JPEG3:
    case DEFINE_BITS_JPEG4:
    case DEFINE_BITS_LOSSLESS:
    case DEFINE_BITS_LOSSLESS2:
        defineBitmap(in, tag.code);
        break;
    case DEFINE_FONT:
    case DEFINE_FONT2:
    case DEFINE_FONT3:
        m_text.defineFont(in, tag.code);
        break;
    case DEFINE_TEXT:
    case DEFINE_TEXT2: {
        const int id = in.u16();
        add(id, m_text.defineText(in, tag.code));
        break;
    }
    case DEFINE_EDIT_TEXT: {
        const int id = in.u16();
        add(id, m_text.defineEditText(in));
        break;
    }
    default:
        break;
    }
}

void Parser::defineShape(BitReader &in, int code)
{
    const int version = code == DEFINE_SHAPE ? 1 : code == DEFINE_SHAPE2 ? 2 : code == DEFINE_SHAPE3 ? 3 : 4;
    const int id = in.u16();
    // The bounds are read only to get past them; the geometry comes from the records. Version 4
    // has a second rectangle and a flag byte before the styles.
    in.rect();
    if (version == 4) {
        in.rect();
        in.u8();
    }
    ShapeReader reader(in, version, [this](int bitmapId) { return bitmap(bitmapId); }, m_edgeBudget);
    ShapeGeometry geometry;
    // Fills, lines and records follow each other in the data, so this order is fixed.
    geometry.fills = reader.fillStyles();
    geometry.lines = reader.lineStyles();
    const auto edges = reader.records(&geometry.fills, &geometry.lines);
    // The sizes are taken after records(), which gets both lists and may add styles met between
    // the edges.
    geometry.layers = ShapeGeometry::build(edges, int(geometry.fills.size()), int(geometry.lines.size()));
    add(id, std::make_shared<ShapeCharacter>(std::move(geometry)));
}

void Parser::defineMorphShape(BitReader &in, int code)
{
    const int version = code == DEFINE_MORPH_SHAPE ? 3 : 4;
    const int id = in.u16();
    in.rect();
    in.rect();
    if (version == 4) {
        in.rect();
        in.rect();
        in.u8();
    }
    const quint32 offset = in.u32();
    // The offset counts from the byte after its own field, so the position is taken once it has
    // been read: offset 40 read up to byte 100 puts the end edges at 140.
    const qsizetype endEdgesAt = in.position() + qsizetype(offset);
    ShapeReader reader(in, version, [this](int bitmapId) { return bitmap(bitmapId); }, m_edgeBudget);
    MorphShapeCharacter::Ends start;
    MorphShapeCharacter::Ends end;
    reader.morphFillStyles(start.fills, end.fills);
    reader.morphLineStyles(start.lines, end.lines);
    start.edges = reader.records(nullptr, nullptr);
    // An offset of zero or one past the tag leaves the end shape without edges. The end edges get
    // a reader of their own, with no picture lookup because the styles of both ends are already
    // read.
    if (offset > 0 && endEdgesAt <= in.position() + in.remaining()) {
        BitReader endIn(m_data, endEdgesAt, in.position() + in.remaining());
        ShapeReader endReader(endIn, version, {}, m_edgeBudget);
        end.edges = endReader.records(nullptr, nullptr);
    }
    add(id, std::make_shared<MorphShapeCharacter>(std::move(start), std::move(end)));
}

void Parser::defineSprite(BitReader &in, const MovieTagReader::Tag &tag, int spriteDepth)
{
    // Checked before descending, so the recursion through readTimeline() stays bounded: a sprite
    // at depth 15 may hold one more level, one at 16 may not.
    if (spriteDepth + 1 > MovieParser::MAX_SPRITE_DEPTH)
        beyondBound("sprites nest deeper than the runtime plays");
    const int id = in.u16();
    const int frames = in.u16();
    // Charged before the timeline is made. Sprites of 65535 frames fit fifteen times (983025); the
    // sixteenth goes past the million.
    m_frameBudget -= frames;
    if (m_frameBudget < 0)
        beyondBound("movie has more sprite frames than the runtime keeps");
    Timeline timeline(frames);
    readTimeline(in.position(), tag.dataStart + tag.length, timeline, spriteDepth + 1);
    // Records which ids the sprite places, for checkSpriteNesting(). A repeated sprite id adds to
    // the same list, so the placements of both definitions are checked.
    auto &places = m_spritePlaces[id];
    for (const auto &frame : timeline.commands)
        for (const PlaceCommand &command : frame)
            if (command.characterId >= 0)
                places.push_back(command.characterId);
    add(id, std::make_shared<SpriteCharacter>(std::move(timeline)));
}

void Parser::defineBitmap(BitReader &in, int code)
{
    const int id = in.u16();
    QImage image;
    switch (code) {
    case DEFINE_BITS:
        image = m_bitmaps.jpeg(in.bytes(in.remaining()), true);
        break;
    case DEFINE_BITS_JPEG2:
        image = m_bitmaps.jpeg(in.bytes(in.remaining()), false);
        break;
    case DEFINE_BITS_JPEG3:
    case DEFINE_BITS_JPEG4: {
        const quint32 alphaOffset = in.u32();
        if (code == DEFINE_BITS_JPEG4)
            in.u16(); // deblocking
        // alphaOffset is the length of the picture part, and the rest of the tag is its alpha. One
        // larger than the tag is cut to what remains, which leaves the alpha empty.
        const QByteArrayView picture = in.bytes(qsizetype(qMin<qint64>(alphaOffset, in.remaining())));
        image = m_bitmaps.jpegWithAlpha(picture, in.bytes(in.remaining()));
        break;
    }
    default:
        image = m_bitmaps.lossless(in, code == DEFINE_BITS_LOSSLESS2);
        break;
    }
    if (image.isNull())
        warn(QStringLiteral("picture %1 does not decode").arg(id));
    // A picture that failed is stored as a null image and still holds its id against later
    // definitions.
    m_pictures.emplace(id, image);
}

// Levels of sprites from id downwards: 0 for anything but a sprite, otherwise one more than its
// deepest placement. If sprite 7 places sprite 5, which places shape 3, the results are 0 for 3, 1
// for 5 and 2 for 7.
int Parser::nesting(int id, std::unordered_set<int> &path) const
{
    const auto it = m_spritePlaces.find(id);
    if (it == m_spritePlaces.end())
        return 0;
    if (!path.insert(id).second)
        beyondBound("sprite " + std::to_string(id) + " places itself");
    int deepest = 0;
    for (int placed : it->second)
        deepest = qMax(deepest, nesting(placed, path));
    // path holds only the current branch, so one sprite may be placed in several branches; meeting
    // an id again within a branch is a cycle.
    path.erase(id);
    if (deepest + 1 > MovieParser::MAX_SPRITE_DEPTH)
        beyondBound("sprites nest deeper than the runtime plays");
    return deepest + 1;
}

// Starts from each sprite, placed or not. It has to wait for the whole movie, since a sprite can
// place an id that is defined later.
void Parser::checkSpriteNesting() const
{
    std::unordered_set<int> path;
    for (const auto &entry : m_spritePlaces)
        nesting(entry.first, path);
}

} // namespace

MovieData MovieParser::parse(QByteArrayView data)
{
    if (data.size() < 3 || data[0] != 'F' || data[1] != 'W' || data[2] != 'S')
        fail("not an uncompressed movie");
    const qsizetype bodyStart = MovieTagReader::bodyStart(data);
    if (bodyStart < 0)
        fail("movie data is too short for its header");

    MovieData movie;
    // Set before the Parser is made, whose text reader takes the version in its constructor.
    movie.version = quint8(data[3]);

    BitReader header(data, MovieTagReader::HEADER_SIZE, bodyStart);
    const QRectF stage = header.rect();
    if (stage.width() <= 0 || stage.height() <= 0)
        fail("movie stage rectangle is empty");
    movie.stageRect = QRectF(stage.x() / MovieData::TWIPS_PER_PIXEL, stage.y() / MovieData::TWIPS_PER_PIXEL,
                             stage.width() / MovieData::TWIPS_PER_PIXEL, stage.height() / MovieData::TWIPS_PER_PIXEL);

    // The last four bytes before the first tag are rate and count. The rate is 8.8 fixed point:
    // bytes 00 18 read as 0x1800, which is 24 frames a second.
    const qsizetype rateAt = bodyStart - 4;
    movie.frameRate = MovieTagReader::readU16(data, rateAt) / 256.0;
    // A count of zero becomes one, so the root has a frame to stand on.
    movie.totalFrames = qMax(1, int(MovieTagReader::readU16(data, rateAt + 2)));
    movie.root = Timeline(movie.totalFrames);

    Parser parser(data, movie);
    parser.readTimeline(bodyStart, data.size(), movie.root, 0);
    parser.checkSpriteNesting();
    return movie;
}

} // namespace tolmaren::platform::movie

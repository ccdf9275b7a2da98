/*
 * Turns a QVariant into a tagged byte form and back. serialize() writes a header, then
 * writeValue() emits a tag byte and its data, calling itself for the elements of lists and maps;
 * deserialize() checks the header and readValue() mirrors that walk. Other types go through the
 * writers and readers of a process-wide registry, so an alias must be registered before its values
 * are written or read. Errors leave as exceptions, and lengths and counts are checked against the
 * bytes left before memory is reserved for them.
 */
#include "platform/store/ObjectSerializer.h"

#include <QBuffer>
#include <QHash>

#include <cstring>
#include <limits>

#include <stdexcept>

namespace tolmaren::platform {

namespace {
constexpr char MAGIC[] = "TOLMOBJ";
constexpr int MAX_DEPTH = 64;

// These numbers are the tag bytes in stored data: changing or reusing one would make data already
// written read back as something else.
enum Tag : quint8 {
    Null = 0,
    False = 1,
    True = 2,
    Integer = 3,
    Double = 4,
    Text = 5,
    Bytes = 6,
    List = 7,
    Map = 8,
    Typed = 9,
};

struct Alias {
    QString name;
    QByteArray utf8Name;
    QMetaType type;
    ObjectSerializer::Writer writer;
    ObjectSerializer::Reader reader;
};

struct Registry {
    QHash<QString, Alias> byName;
    QHash<int, QString> byType;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// Per thread: values are serialised on pool threads too.
int &depth()
{
    thread_local int d = 0;
    return d;
}

struct DepthGuard {
    DepthGuard()
    {
        // 64 nested values pass and the 65th throws. Records whose writers or readers call
        // writeValue() or readValue() count towards the same limit. A constructor that throws gets
        // no destructor call, so the count is taken back here; otherwise the thread would stay one
        // level deeper.
        if (++depth() > MAX_DEPTH) {
            --depth();
            throw std::runtime_error("object nesting too deep");
        }
    }
    ~DepthGuard() { --depth(); }
};

[[noreturn]] void malformed(const char *what)
{
    throw std::runtime_error(std::string("malformed object data: ") + what);
}

// QDataStream sets a status on a short read and does not throw; without this test a cut-off number
// would pass as zero.
void check(QDataStream &in)
{
    if (in.status() != QDataStream::Ok)
        malformed("truncated");
}

qint64 remaining(QDataStream &in)
{
    return in.device() ? in.device()->bytesAvailable() : 0;
}

void writeBlob(QDataStream &out, const QByteArray &bytes)
{
    out << quint32(bytes.size());
    out.writeRawData(bytes.constData(), int(bytes.size()));
}

QByteArray readBlob(QDataStream &in)
{
    quint32 size = 0;
    in >> size;
    check(in);
    // Tested before the allocation, so a length of 4000000000 in a 20-byte input fails without
    // such an array being made.
    if (qint64(size) > remaining(in))
        malformed("length past the end");
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (size > 0 && in.readRawData(bytes.data(), int(size)) != int(size))
        malformed("truncated");
    return bytes;
}

void writeText(QDataStream &out, const QString &text)
{
    writeBlob(out, text.toUtf8());
}

QString readText(QDataStream &in)
{
    return QString::fromUtf8(readBlob(in));
}

quint32 readCount(QDataStream &in)
{
    quint32 count = 0;
    in >> count;
    check(in);
    // Every element takes at least one byte.
    if (qint64(count) > remaining(in))
        malformed("count past the end");
    return count;
}

// Writing and reading must agree on these three settings. writePayload() compares against the same
// ones, so a change here needs the same change there and can alter the stored form.
void setUpStream(QDataStream &s)
{
    s.setVersion(QDataStream::Qt_6_4);
    s.setByteOrder(QDataStream::BigEndian);
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

// A record's payload as a blob. Into a buffer it is written in place, its
// length filled in afterwards; elsewhere through a buffer of its own.
void writePayload(QDataStream &out, const Alias &a, const QVariant &value)
{
    auto *buffer = qobject_cast<QBuffer *>(out.device());
    // In place only when the outer stream already has the settings of setUpStream(), because
    // readValue() reads every payload with them.
    if (buffer && !buffer->isSequential() && out.byteOrder() == QDataStream::BigEndian
        && out.floatingPointPrecision() == QDataStream::DoublePrecision && out.version() == QDataStream::Qt_6_4) {
        const qint64 lengthAt = buffer->pos();
        // A placeholder. With lengthAt 20 and a 10-byte payload, the length takes bytes 20 to 23,
        // end is 34 and size is 34 - 20 - 4 = 10.
        out << quint32(0);
        a.writer(out, value);
        const qint64 end = buffer->pos();
        const qint64 size = end - lengthAt - qint64(sizeof(quint32));
        if (out.status() != QDataStream::Ok || size > std::numeric_limits<quint32>::max())
            throw std::runtime_error("record payload not written");
        buffer->seek(lengthAt);
        out << quint32(size);
        // Back behind the payload, or the next value would overwrite it.
        buffer->seek(end);
        return;
    }
    QByteArray payload;
    {
        QBuffer own(&payload);
        own.open(QIODevice::WriteOnly);
        QDataStream sub(&own);
        setUpStream(sub);
        a.writer(sub, value);
    }
    writeBlob(out, payload);
}
} // namespace

void ObjectSerializer::registerClassAlias(const QString &alias, QMetaType type, Writer writer, Reader reader)
{
    Registry &r = registry();
    r.byName.insert(alias, Alias{alias, alias.toUtf8(), type, std::move(writer), std::move(reader)});
    // The type id serves this process alone. Stored data carries the alias, since ids of custom
    // types can differ between runs.
    r.byType.insert(type.id(), alias);
}

bool ObjectSerializer::isRegistered(const QString &alias)
{
    return registry().byName.contains(alias);
}

QByteArray ObjectSerializer::serialize(const QVariant &object)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    setUpStream(out);
    // The terminating zero of MAGIC is left out, so the header has 9 bytes: 7 of text and 2 of
    // version. The integer 5 then adds a tag byte and 8 bytes of value, 18 in all.
    out.writeRawData(MAGIC, int(sizeof(MAGIC) - 1));
    out << FORMAT_VERSION;
    writeValue(out, object);
    return bytes;
}

QVariant ObjectSerializer::deserialize(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    setUpStream(in);
    char magic[sizeof(MAGIC) - 1];
    if (in.readRawData(magic, int(sizeof(magic))) != int(sizeof(magic)) || std::memcmp(magic, MAGIC, sizeof(magic)) != 0)
        malformed("not an object file");
    quint16 version = 0;
    in >> version;
    check(in);
    if (version != FORMAT_VERSION)
        malformed("unknown format version");
    QVariant value = readValue(in);
    if (!in.atEnd())
        malformed("data after the value");
    return value;
}

void ObjectSerializer::writeValue(QDataStream &out, const QVariant &value)
{
    DepthGuard guard;
    // A variant with a type but no value is written as Null too, so its type is not kept.
    if (!value.isValid() || value.isNull()) {
        out << quint8(Null);
        return;
    }
    const int id = value.metaType().id();
    switch (id) {
    case QMetaType::Bool:
        out << quint8(value.toBool() ? True : False);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        // These types share one 64-bit form, so an int comes back as a qint64 variant; likewise a
        // float comes back as a double.
        out << quint8(Integer) << qint64(value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        out << quint8(Double) << value.toDouble();
        return;
    case QMetaType::QString:
        out << quint8(Text);
        writeText(out, value.toString());
        return;
    case QMetaType::QByteArray:
        out << quint8(Bytes);
        writeBlob(out, value.toByteArray());
        return;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        out << quint8(List) << quint32(list.size());
        for (const QVariant &v : list)
            writeValue(out, v);
        return;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        out << quint8(Map) << quint32(map.size());
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            writeText(out, it.key());
            writeValue(out, it.value());
        }
        return;
    }
    default:
        break;
    }
    const Registry &r = registry();
    const auto alias = r.byType.constFind(id);
    if (alias == r.byType.constEnd())
        throw std::invalid_argument(std::string("no class alias for type ") + value.metaType().name());
    const Alias &a = r.byName[*alias];
    out << quint8(Typed);
    writeBlob(out, a.utf8Name);
    writePayload(out, a, value);
}

QVariant ObjectSerializer::readValue(QDataStream &in)
{
    DepthGuard guard;
    quint8 tag = 0;
    in >> tag;
    check(in);
    switch (tag) {
    case Null:
        return QVariant();
    case False:
        return QVariant(false);
    case True:
        return QVariant(true);
    case Integer: {
        qint64 v = 0;
        in >> v;
        check(in);
        return QVariant(v);
    }
    case Double: {
        double v = 0;
        in >> v;
        check(in);
        return QVariant(v);
    }
    case Text:
        return QVariant(readText(in));
    case Bytes:
        return QVariant(readBlob(in));
    case List: {
        const quint32 count = readCount(in);
        QVariantList list;
        list.reserve(qsizetype(count));
        for (quint32 i = 0; i < count; ++i)
            list.append(readValue(in));
        return list;
    }
    case Map: {
        const quint32 count = readCount(in);
        QVariantMap map;
        for (quint32 i = 0; i < count; ++i) {
            // Read into a local first: the key precedes the value in the stream, and C++ does not
            // fix the order in which function arguments are evaluated.
            const QString key = readText(in);
            map.insert(key, readValue(in));
        }
        return map;
    }
    case Typed: {
        const QString name = readText(in);
        QByteArray payload = readBlob(in);
        const Registry &r = registry();
        const auto a = r.byName.constFind(name);
        if (a == r.byName.constEnd())
            throw std::runtime_error("unknown class alias " + name.toStdString());
        // The reader gets a stream over its own payload, so it cannot run into the data that
        // follows, and lengths and counts inside are held against the payload's end.
        QBuffer buffer(&payload);
        buffer.open(QIODevice::ReadOnly);
        QDataStream sub(&buffer);
        setUpStream(sub);
        QVariant v = a->reader(sub);
        if (sub.status() != QDataStream::Ok || !sub.atEnd())
            malformed("record payload not read exactly");
        return v;
    }
    default:
        malformed("unknown tag");
    }
}

} // namespace tolmaren::platform
